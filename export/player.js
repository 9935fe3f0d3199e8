// cellcine's web player: plays the movie embedded in this page on a canvas,
// cell by cell from a glyph atlas, exactly as `cmvtool export --png` draws
// each tick. Nothing from the movie is ever inserted as markup.
'use strict';
(() => {
  const COLS = 80, ROWS = 25, CELL_W = 8, CELL_H = 16, WIDTH = 640, HEIGHT = 400;
  const CELLS = COLS * ROWS, MAX_FRAMES = 1000, SKIP_BLANKS = 1, LAST_TICK = 2147483647;
  const SNAPSHOT_EVERY = 64; // change points between saved screens
  const SEEK_STEP = 500; // ticks: 5 seconds
  const SPEEDS = [0.5, 1, 2, 4];
  const MAX_SCALE = 3;

  const $ = (id) => document.getElementById(id);
  const config = JSON.parse($('cc-config').textContent);
  const CP437 = Array.from(config.cp437);
  // Colours as the canvas stores them: one 32-bit RGBA word, little-endian.
  const word = (rgb) => (0xff000000 | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff)) >>> 0;
  const FG = config.foreground.map(word), BG = config.background.map(word);

  // A screen is CELLS cells row after row, each the character byte and the
  // attribute byte above it: fg | bright << 3 | bg << 4.
  const ZERO_FRAME = new Uint16Array(CELLS);
  const clearedScreen = () => new Uint16Array(CELLS).fill(32);

  // The movie file's bytes as frames, cues and string tables; throws on a
  // file that ends early.
  function parseMovie(buffer) {
    const view = new DataView(buffer), bytes = new Uint8Array(buffer);
    let at = 0;
    const need = (n) => { if (at + n > view.byteLength) throw new Error('the movie data ends early'); };
    const i32 = () => { need(4); const v = view.getInt32(at, true); at += 4; return v; };
    const u32 = () => { need(4); const v = view.getUint32(at, true); at += 4; return v; };
    const i16 = () => { need(2); const v = view.getInt16(at, true); at += 2; return v; };
    const u16 = () => { need(2); const v = view.getUint16(at, true); at += 2; return v; };
    const frameCount = i32(), width = u32(), height = u32();
    if (frameCount < 0 || frameCount > MAX_FRAMES) throw new Error('bad frame count');
    // Frames are converted the first time they are drawn.
    need(frameCount * CELLS * 4);
    const framesAt = at, cache = new Array(frameCount);
    const frame = (f) => {
      if (!(f >= 0 && f < frameCount)) return null;
      if (cache[f]) return cache[f];
      const cells = new Uint16Array(CELLS);
      // The file stores cells column after column, 4 bytes each.
      for (let col = 0, p = framesAt + f * CELLS * 4; col < COLS; ++col)
        for (let row = 0; row < ROWS; ++row, p += 4) {
          const attr = (bytes[p + 1] & 7) | (bytes[p + 3] ? 8 : 0) | (bytes[p + 2] & 7) << 4;
          cells[row * COLS + col] = bytes[p] | attr << 8;
        }
      return (cache[f] = cells);
    };
    at += frameCount * CELLS * 4;
    const cueCount = i32();
    if (cueCount < 0) throw new Error('bad cue count');
    const cues = [];
    for (let i = 0; i < cueCount; ++i) {
      const frame = i16(), start = i32(), end = i32();
      i16(); i16(); i16();
      cues.push({ frame, start, end, flags: u16() });
    }
    const tables = [];
    for (let t = 0; t < 2; ++t) {
      const count = i32(), entries = [];
      for (let i = 0; i < count; ++i) {
        const n = i16();
        if (n > 0) { need(n); entries.push(new Uint8Array(buffer, at, n)); at += n; } else entries.push(null);
      }
      tables.push(entries);
    }
    return { frameCount, frame, width, height, cues, tables };
  }

  // Bytes from the movie as text: strict UTF-8, else CP437.
  function bytesText(bytes) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      return Array.from(bytes, (b) => CP437[b]).join('');
    }
  }

  // The timeline, played off-screen: the screen at the end of any tick,
  // reached from the nearest saved screen before it.
  class Timeline {
    constructor(movie) {
      this.movie = movie;
      let latest = -1;
      for (const c of movie.cues) latest = Math.max(latest, c.end);
      // Every tick up to the first one after the latest cue end is played.
      this.duration = latest < 0 ? 1 : Math.min(latest + 2, LAST_TICK + 1);
      const last = this.duration - 1;
      const events = [];
      movie.cues.forEach((c, i) => {
        if (c.frame < 0 || c.frame >= MAX_FRAMES || c.start > c.end || c.end < 0 || c.start > last) return;
        events.push([Math.max(c.start, 0), i, true], [c.end + 1, i, false]);
      });
      events.sort((a, b) => a[0] - b[0]);
      // Change points: the ticks where the set of cues on screen changes.
      this.ticks = [];
      this.changes = [];
      for (const [tick, cue, on] of events) {
        if (tick > last) break;
        if (this.ticks[this.ticks.length - 1] !== tick) { this.ticks.push(tick); this.changes.push([]); }
        this.changes[this.changes.length - 1].push([cue, on]);
      }
      this.cols = Math.min(movie.width, COLS);
      this.rows = Math.min(movie.height, ROWS);
      this.cells = clearedScreen();
      this.onScreen = []; // cue indices in list order
      this.applied = 0; // change points applied to this.cells
      this.snapshots = [{ applied: 0, cells: this.cells.slice(), onScreen: [] }];
    }

    // Draws cue `i`'s frame over the screen, as one tick of playback does.
    draw(i) {
      const cue = this.movie.cues[i];
      const frame = this.movie.frame(cue.frame) || ZERO_FRAME;
      const skip = (cue.flags & SKIP_BLANKS) !== 0, cells = this.cells;
      for (let row = 0; row < this.rows; ++row)
        for (let col = 0, p = row * COLS; col < this.cols; ++col, ++p) {
          const v = frame[p], ch = v & 0xff;
          if (skip && (ch === 32 || ch === 0)) continue;
          cells[p] = v;
        }
    }

    applyNext() {
      const on = this.onScreen;
      for (const [cue, shown] of this.changes[this.applied]) {
        let lo = 0, hi = on.length;
        while (lo < hi) { const mid = (lo + hi) >> 1; if (on[mid] < cue) lo = mid + 1; else hi = mid; }
        if (shown) on.splice(lo, 0, cue); else if (on[lo] === cue) on.splice(lo, 1);
      }
      // Every cue covers the same cells, so an opaque one hides all before it.
      let first = on.length;
      while (first > 0) {
        --first;
        if (!(this.movie.cues[on[first]].flags & SKIP_BLANKS)) break;
      }
      for (let k = first; k < on.length; ++k) this.draw(on[k]);
      ++this.applied;
      const saved = this.snapshots;
      if (this.applied % SNAPSHOT_EVERY === 0 && saved[saved.length - 1].applied < this.applied)
        saved.push({ applied: this.applied, cells: this.cells.slice(), onScreen: on.slice() });
    }

    // The screen at the end of tick `tick`.
    screenAt(tick) {
      let lo = 0, hi = this.ticks.length;
      while (lo < hi) { const mid = (lo + hi) >> 1; if (this.ticks[mid] <= tick) lo = mid + 1; else hi = mid; }
      const target = lo;
      let best = null;
      for (const s of this.snapshots) if (s.applied <= target) best = s;
      if (target < this.applied || best.applied > this.applied) {
        this.cells = best.cells.slice();
        this.onScreen = best.onScreen.slice();
        this.applied = best.applied;
      }
      while (this.applied < target) this.applyNext();
      return this.cells;
    }
  }

  // Paints screens onto the canvas from glyph masks taken from the atlas.
  class Painter {
    constructor(canvas, atlas) {
      this.context = canvas.getContext('2d');
      this.image = this.context.createImageData(WIDTH, HEIGHT);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.shown = new Uint16Array(CELLS).fill(0xffff);
      const sheet = document.createElement('canvas');
      sheet.width = atlas.naturalWidth;
      sheet.height = atlas.naturalHeight;
      const context = sheet.getContext('2d');
      context.drawImage(atlas, 0, 0);
      const glyphs = new Uint32Array(context.getImageData(0, 0, sheet.width, sheet.height).data.buffer);
      // One byte per glyph row, a bit per pixel lit in the foreground colour.
      this.masks = new Uint8Array(256 * CELL_H);
      const lit = FG[15];
      for (let ch = 0; ch < 256; ++ch) {
        const x0 = (ch % COLS) * CELL_W, y0 = Math.floor(ch / COLS) * CELL_H;
        for (let y = 0; y < CELL_H; ++y) {
          let bits = 0;
          for (let x = 0; x < CELL_W; ++x)
            if (glyphs[(y0 + y) * sheet.width + x0 + x] === lit) bits |= 0x80 >> x;
          this.masks[ch * CELL_H + y] = bits;
        }
      }
    }

    paint(cells) {
      const pixels = this.pixels, masks = this.masks, shown = this.shown;
      let changed = false;
      for (let i = 0; i < CELLS; ++i) {
        const v = cells[i];
        if (shown[i] === v) continue;
        shown[i] = v;
        changed = true;
        const attr = v >> 8, fg = FG[attr & 15], bg = BG[attr >> 4 & 7];
        let p = Math.floor(i / COLS) * CELL_H * WIDTH + (i % COLS) * CELL_W;
        for (let y = 0, m = (v & 0xff) * CELL_H; y < CELL_H; ++y, p += WIDTH) {
          const bits = masks[m + y];
          for (let x = 0; x < CELL_W; ++x) pixels[p + x] = bits & 0x80 >> x ? fg : bg;
        }
      }
      if (changed) this.context.putImageData(this.image, 0, 0);
    }
  }

  const screenText = (cells) => {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      let text = '';
      for (let col = 0; col < COLS; ++col) text += CP437[cells[row * COLS + col] & 0xff];
      rows.push(text);
    }
    return rows.join('\n');
  };

  const clock = (ticks) => {
    const cents = ticks % 100, seconds = Math.floor(ticks / 100) % 60, minutes = Math.floor(ticks / 6000);
    return `${minutes}:${String(seconds).padStart(2, '0')}.${String(cents).padStart(2, '0')}`;
  };
  const speedName = (s) => (s === 0.5 ? '\u00bd' : String(s)) + '\u00d7';

  const ui = {
    player: $('cc-player'), canvas: $('cc-canvas'), text: $('cc-text'),
    play: $('cc-play'), seek: $('cc-seek'), time: $('cc-time'), speed: $('cc-speed'),
    fullscreen: $('cc-fullscreen'), prev: $('cc-prev'), next: $('cc-next'), frame: $('cc-frame'),
    status: $('cc-status'), facts: $('cc-facts'), title: $('cc-title'),
  };

  let movie = null, timeline = null, painter = null;
  let tick = 0; // the tick whose screen is shown, or the one to play from
  let cells = clearedScreen(); // the screen shown
  let frameShown = -1; // the frame shown by the frame view, or -1
  let playing = false, speed = config.speed, startTime = 0, startTick = 0;

  function setText() { ui.text.textContent = screenText(cells); }

  function updateControls() {
    const duration = timeline ? timeline.duration : 1;
    ui.play.textContent = playing ? '\u275a\u275a' : '\u25b6';
    ui.play.setAttribute('aria-label', playing ? 'Pause' : 'Play');
    ui.seek.max = String(duration - 1);
    ui.seek.value = String(tick);
    ui.seek.setAttribute('aria-valuetext', `${clock(tick)} of ${clock(duration)}`);
    ui.time.textContent = `${clock(tick)} / ${clock(duration)}`;
    ui.speed.textContent = speedName(speed);
    ui.speed.setAttribute('aria-label', `Speed ${speedName(speed)}`);
    const frames = movie ? movie.frameCount : 0;
    ui.prev.disabled = ui.next.disabled = frames === 0;
    ui.frame.textContent = frameShown >= 0 ? `Frame ${frameShown + 1} of ${frames}`
      : frames ? `${frames} frame${frames === 1 ? '' : 's'}` : 'No frames';
  }

  function show(next) {
    cells = next;
    painter.paint(cells);
  }

  // Shows the timeline at tick `t` (clamped to the playback).
  function goTo(t) {
    tick = Math.max(0, Math.min(timeline.duration - 1, Math.floor(Number(t) || 0)));
    frameShown = -1;
    show(timeline.screenAt(tick));
    if (playing) { startTick = tick; startTime = performance.now(); } else setText();
    updateControls();
  }

  function frame(n) {
    const count = movie.frameCount;
    n = Math.floor(Number(n));
    if (!(n >= 0 && n < count)) throw new RangeError(`no frame ${n}: the movie has ${count}`);
    pause();
    frameShown = n;
    // A frame shows all its cells, whatever the movie's width and height.
    show(movie.frame(n));
    setText();
    updateControls();
  }

  // The movie's markers, by tick, as the page was made with them.
  const markers = Object.freeze((Array.isArray(config.markers) ? config.markers : [])
    .map((m) => Object.freeze({ tick: Math.floor(Number(m.tick)) || 0, label: String(m.label) })));

  // Goes to the next marker after the tick shown, or the last before it.
  function jumpToMarker(forward) {
    const found = forward ? markers.find((m) => m.tick > tick)
      : markers.filter((m) => m.tick < tick).pop();
    if (found) goTo(found.tick);
  }

  // Marks each marker's place on the seek bar.
  function markSeekBar() {
    if (!markers.length) return;
    const list = document.createElement('datalist');
    list.id = 'cc-marks';
    for (const m of markers) {
      const option = document.createElement('option');
      option.value = String(m.tick);
      option.label = m.label;
      list.append(option);
    }
    ui.seek.after(list);
    ui.seek.setAttribute('list', list.id);
  }

  function stepFrame(by) {
    const count = movie.frameCount;
    if (!count) return;
    frame(frameShown < 0 ? (by > 0 ? 0 : count - 1) : (frameShown + by + count) % count);
  }

  // Shows the tick the clock has reached; false once playback has ended.
  function catchUp() {
    let t = startTick + Math.floor((performance.now() - startTime) * speed / 10);
    if (t >= timeline.duration) {
      if (config.loop) {
        // Start over without losing the time already past the end.
        const over = (t - timeline.duration) % timeline.duration;
        startTime = performance.now() - over * 10 / speed;
        startTick = 0;
        t = over;
      } else {
        tick = timeline.duration - 1;
        show(timeline.screenAt(tick));
        return false;
      }
    }
    if (t !== tick) {
      tick = t;
      show(timeline.screenAt(tick));
      updateControls();
    }
    return true;
  }

  function frameLoop() {
    if (!playing) return;
    if (catchUp()) requestAnimationFrame(frameLoop);
    else pause();
  }

  function play() {
    if (playing) return;
    if (frameShown >= 0) frameShown = -1;
    else if (tick >= timeline.duration - 1) tick = 0;
    playing = true;
    startTick = tick;
    startTime = performance.now();
    show(timeline.screenAt(tick));
    updateControls();
    requestAnimationFrame(frameLoop);
  }

  function pause() {
    if (!playing) return;
    catchUp();
    playing = false;
    setText();
    updateControls();
  }

  function setSpeed(s) {
    if (playing) { startTick = tick; startTime = performance.now(); }
    speed = s;
    updateControls();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (ui.player.requestFullscreen) ui.player.requestFullscreen().catch(() => {});
  }

  // Whole device pixels per movie pixel: the most that fit the room there
  // is, at least 1 and at most MAX_SCALE outside fullscreen.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === ui.player;
    const room = full ? Math.min(window.innerWidth, (window.innerHeight - 120) * WIDTH / HEIGHT)
      : document.documentElement.clientWidth - 16;
    const fit = Math.floor(room * ratio / WIDTH);
    const scale = Math.max(1, full ? fit : Math.min(fit, MAX_SCALE));
    ui.canvas.style.width = `${WIDTH * scale / ratio}px`;
    ui.canvas.style.height = `${HEIGHT * scale / ratio}px`;
  }

  // Stretches the text's natural width to the picture's, so each character
  // lies over its cell.
  function fitText() {
    ui.text.style.transform = '';
    const natural = ui.text.scrollWidth || 1, box = ui.canvas.getBoundingClientRect();
    ui.text.style.transform = `scale(${box.width / natural}, ${box.height / (ROWS * 16)})`;
  }

  function fitScale() {
    fitCanvas();
    fitText();
  }

  function onKey(event) {
    if (!timeline || event.ctrlKey || event.altKey || event.metaKey) return;
    const key = event.key;
    if (key === ' ') playing ? pause() : play();
    else if (key === 'ArrowRight') goTo(tick + SEEK_STEP);
    else if (key === 'ArrowLeft') goTo(tick - SEEK_STEP);
    else if (key.length === 1 && key >= '0' && key <= '9') goTo(Math.floor(timeline.duration * Number(key) / 10));
    else if (key === '.' && !playing) goTo(tick + 1);
    else if (key === ',' && !playing) goTo(tick - 1);
    else if ((key === ']' || key === '[') && markers.length && frameShown < 0) jumpToMarker(key === ']');
    else if (key === ']') stepFrame(1);
    else if (key === '[') stepFrame(-1);
    else if (key === 'f') toggleFullscreen();
    else return;
    event.preventDefault();
  }

  function addFact(name, value) {
    const dt = document.createElement('dt'), dd = document.createElement('dd');
    dt.textContent = name;
    dd.textContent = value;
    ui.facts.append(dt, dd);
  }

  async function decode() {
    const text = atob($('cc-movie').textContent.trim());
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
    return parseMovie(await new Response(stream).arrayBuffer());
  }

  async function atlasImage() {
    const atlas = $('cc-atlas');
    if (!atlas.complete || !atlas.naturalWidth) await atlas.decode();
    return atlas;
  }

  // The poster screen the page was made with: a character and an attribute
  // byte for each cell, row after row.
  function posterScreen() {
    const bytes = atob($('cc-poster').textContent.trim()), screen = clearedScreen();
    if (bytes.length !== CELLS * 2) throw new Error('the poster is damaged');
    for (let i = 0; i < CELLS; ++i) screen[i] = bytes.charCodeAt(2 * i) | bytes.charCodeAt(2 * i + 1) << 8;
    return screen;
  }

  async function start() {
    ui.title.textContent = config.title;
    const decoding = decode();
    decoding.catch(() => {}); // reported below, once awaited
    painter = new Painter(ui.canvas, await atlasImage());
    fitCanvas();
    show(posterScreen());
    performance.mark('cellcine-first-picture');
    movie = await decoding;
    timeline = new Timeline(movie);
    addFact('File', config.fileName);
    addFact('Length', `${clock(timeline.duration)} (${timeline.duration} ticks of 10 ms)`);
    addFact('Frames', String(movie.frameCount));
    addFact('Cues', String(movie.cues.length));
    movie.tables.forEach((entries, t) => entries.forEach((bytes, i) => {
      if (bytes) addFact(`String table ${t + 1}, entry ${i}`, bytesText(bytes));
    }));
    markSeekBar();
    setText();
    updateControls();
    fitText();

    ui.play.addEventListener('click', () => (playing ? pause() : play()));
    ui.seek.addEventListener('input', () => goTo(ui.seek.value));
    ui.speed.addEventListener('click', () => setSpeed(SPEEDS.find((s) => s > speed) || SPEEDS[0]));
    ui.fullscreen.addEventListener('click', toggleFullscreen);
    ui.prev.addEventListener('click', () => stepFrame(-1));
    ui.next.addEventListener('click', () => stepFrame(1));
    ui.player.addEventListener('keydown', onKey);
    window.addEventListener('resize', fitScale);
    document.addEventListener('fullscreenchange', fitScale);
    if (config.autoplay) play();
  }

  const ready = start();
  ready.catch((error) => { ui.status.textContent = `This movie cannot be played: ${error.message}`; });

  // The script interface for pages that embed the player, and for tests.
  // Until `ready` resolves, the commands do nothing.
  const whenReady = (command) => (...args) => (timeline ? command(...args) : undefined);
  window.cellcine = Object.freeze({
    ready,
    play: whenReady(play),
    pause: whenReady(pause),
    seek: whenReady(goTo),
    frame: whenReady(frame),
    text: () => screenText(cells),
    get tick() { return tick; },
    get duration() { return timeline ? timeline.duration : 0; },
    get paused() { return !playing; },
    get speed() { return speed; },
    set speed(s) { if (Number(s) > 0 && timeline) setSpeed(Number(s)); },
    get frameShown() { return frameShown; },
    markers,
  });
})();
