// The player's controls, keys, options and script interface do what they
// say, and the screen's text is there to read and copy.
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('./lib');

const text = (s, row, col, fg = 7) => (r, c) =>
  r === row && c >= col && c < col + s.length ? [s[c - col], fg, 0, 0] : [32, 7, 0, 0];
const HELLO = [0xda, 0xdb, 0x00, 0xff, ...Buffer.from(' hello')];
// Frame 0 says hello from tick 0 to 599, frame 1 says world from 600 to
// 1199: playback runs 1201 ticks.
const MOVIE = { frames: [text(HELLO, 0, 0), text(Buffer.from('world'), 3, 7, 14)], cues: [[0, 0, 599, 0], [1, 600, 1199, 0]] };

const api = (page, expression) => page.evaluate(`window.cellcine.${expression}`);
const expectEq = (got, want, what) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) lib.fail(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
};
// Presses `key` with the player focused; returns [tick, paused].
async function press(page, key) {
  await page.focus('#cc-player');
  await page.keyboard.press(key);
  return page.evaluate(() => [window.cellcine.tick, window.cellcine.paused]);
}
const frameLabel = (page) => page.$eval('#cc-frame', (e) => e.textContent);

lib.run(async () => {
  const dir = lib.workDir('controls');
  const movie = path.join(dir, 'hello.cmv');
  fs.writeFileSync(movie, lib.movieBytes(MOVIE));
  const browser = await lib.launch();
  try {
    const page = await lib.open(browser, lib.exportPage(movie, path.join(dir, 'plain.html')));
    expectEq([await api(page, 'tick'), await api(page, 'duration'), await api(page, 'paused')], [0, 1201, true], 'at first');

    // Every control is a real button or range with a name, below the picture.
    const controls = await page.evaluate(() => {
      const canvas = document.getElementById('cc-canvas').getBoundingClientRect();
      return [...document.querySelectorAll('#cc-player button, #cc-player input')].map((e) => ({
        tag: e.tagName + (e.type === 'range' ? ':range' : ''), name: e.getAttribute('aria-label'),
        below: e.getBoundingClientRect().top >= canvas.bottom,
      }));
    });
    expectEq(controls.map((c) => c.name), ['Play', 'Seek', 'Speed 1\u00d7', 'Fullscreen', 'Previous frame', 'Next frame'], 'controls');
    if (!controls.every((c) => c.below && /^(BUTTON|INPUT:range)$/.test(c.tag))) lib.fail(`controls: ${JSON.stringify(controls)}`);

    // The text: CP437 glyphs, byte 0 as a space and 255 as a no-break space,
    // 25 rows of 80; the element over the picture says the same.
    const rows = (await api(page, 'text()')).split('\n');
    expectEq([rows.length, rows[0].length, rows[0].slice(0, 10)], [25, 80, '\u250c\u2588 \u00a0 hello'], 'text()');
    expectEq(await page.$eval('#cc-text', (e) => e.textContent), rows.join('\n'), 'the text element');

    // Play and pause by button; the label says what a press will do.
    await page.click('#cc-play');
    await lib.sleep(300);
    expectEq(await page.$eval('#cc-play', (e) => e.getAttribute('aria-label')), 'Pause', 'playing label');
    await page.click('#cc-play');
    const [t, paused] = [await api(page, 'tick'), await api(page, 'paused')];
    if (!paused || t < 25 || t > 1000) lib.fail(`after 0.3 s of playing: tick ${t}, paused ${paused}`);

    // The seek bar and the time beside it.
    await page.$eval('#cc-seek', (e) => { e.value = '650'; e.dispatchEvent(new Event('input')); });
    expectEq([await api(page, 'tick'), await page.$eval('#cc-time', (e) => e.textContent)], [650, '0:06.50 / 0:12.01'], 'seek bar');
    if (!(await api(page, 'text()')).split('\n')[3].startsWith('       world')) lib.fail('the text after a seek');

    // Speeds cycle 1, 2, 4, 1/2.
    const speeds = [];
    for (let i = 0; i < 4; ++i) {
      await page.click('#cc-speed');
      speeds.push([await api(page, 'speed'), await page.$eval('#cc-speed', (e) => e.getAttribute('aria-label'))]);
    }
    expectEq(speeds, [[2, 'Speed 2\u00d7'], [4, 'Speed 4\u00d7'], [0.5, 'Speed \u00bd\u00d7'], [1, 'Speed 1\u00d7']], 'speeds');

    // Keys.
    await api(page, 'seek(0)');
    expectEq(await press(page, 'ArrowRight'), [500, true], '\u2192');
    expectEq(await press(page, 'ArrowRight'), [1000, true], '\u2192 again');
    expectEq(await press(page, 'ArrowRight'), [1200, true], '\u2192 at the end');
    expectEq(await press(page, 'ArrowLeft'), [700, true], '\u2190');
    expectEq(await press(page, '5'), [600, true], '5');
    expectEq(await press(page, '0'), [0, true], '0');
    expectEq(await press(page, '9'), [1080, true], '9');
    expectEq(await press(page, '.'), [1081, true], '.');
    expectEq(await press(page, ','), [1080, true], ',');
    expectEq(await press(page, ','), [1079, true], ', again');
    await api(page, 'seek(0)'); // twelve seconds of playing ahead
    const [, pausedAfterSpace] = await press(page, ' ');
    if (pausedAfterSpace) lib.fail('space did not play');
    expectEq((await press(page, ' '))[1], true, 'space pauses');
    // Space on a focused button acts once, not twice.
    await page.focus('#cc-speed');
    await page.keyboard.press(' ');
    expectEq(await api(page, 'paused'), false, 'space on a button');
    await api(page, 'pause()');

    // The frame view: ] and [ wrap through the frames.
    const frames = [];
    for (const key of [']', ']', ']', '[', '[']) {
      await press(page, key);
      frames.push(await frameLabel(page));
    }
    expectEq(frames, ['Frame 1 of 2', 'Frame 2 of 2', 'Frame 1 of 2', 'Frame 2 of 2', 'Frame 1 of 2'], 'frame view');
    await page.click('#cc-next');
    expectEq([await frameLabel(page), await api(page, 'frameShown')], ['Frame 2 of 2', 1], 'next frame button');
    if (!(await api(page, 'text()')).split('\n')[3].startsWith('       world')) lib.fail('text() in the frame view');
    await api(page, 'frame(0)');
    expectEq(await frameLabel(page), 'Frame 1 of 2', 'frame(0)');
    if (await page.evaluate(() => { try { window.cellcine.frame(2); return true; } catch (e) { return false; } }))
      lib.fail('frame(2) of 2 frames did not throw');
    await api(page, 'seek(5)');
    expectEq(await frameLabel(page), '2 frames', 'a seek leaves the frame view');

    // Fullscreen by key and by button; the change itself takes a moment.
    const fullscreen = (want, what) => page.waitForFunction((want) => (document.fullscreenElement
      ? document.fullscreenElement.id : null) === want, { timeout: 10000 }, want).catch(() => lib.fail(what));
    await press(page, 'f');
    await fullscreen('cc-player', 'f does not go fullscreen');
    await press(page, 'f');
    await fullscreen(null, 'f again does not leave fullscreen');
    await page.click('#cc-fullscreen');
    await fullscreen('cc-player', 'the button does not go fullscreen');
    await page.evaluate(() => document.exitFullscreen());
    await fullscreen(null, 'fullscreen does not end');

    // Whole-pixel scaling to the page's width, never past 3, never blurred.
    for (const [width, scale] of [[700, 1], [1400, 2], [2000, 3], [3000, 3], [1000, 1]]) {
      await page.setViewport({ width, height: 900, deviceScaleFactor: 1 });
      await page.waitForFunction((scale) => {
        const c = document.getElementById('cc-canvas'), box = c.getBoundingClientRect();
        return box.width === 640 * scale && box.height === 400 * scale && getComputedStyle(c).imageRendering === 'pixelated';
      }, { timeout: 10000 }, scale).catch(() => lib.fail(`a page ${width} pixels wide does not show the picture at ${scale}x`));
    }
    await lib.checkClean(page);
    await page.close();

    // Playback ends on its last tick, paused; play then starts over.
    const short = path.join(dir, 'short.cmv');
    fs.writeFileSync(short, lib.movieBytes({ frames: [text(HELLO, 0, 0)], cues: [[0, 0, 20, 0]] }));
    const ends = await lib.open(browser, lib.exportPage(short, path.join(dir, 'short.html'), '--autoplay'));
    await ends.waitForFunction(() => window.cellcine.paused, { timeout: 30000 });
    expectEq(await api(ends, 'tick'), 21, 'the end');
    const restart = await ends.evaluate(() => { window.cellcine.play(); return window.cellcine.tick; });
    if (restart !== 0) lib.fail(`play at the end goes on from ${restart}, not from 0`);
    await ends.close();

    // Options: autoplay, loop, speed, poster and title.
    const opts = await lib.open(browser, lib.exportPage(short, path.join(dir, 'loop.html'), '--autoplay', '--loop', '--speed', '2', '--title', 'Looping'));
    await lib.sleep(400); // four times through at 2x
    expectEq([await api(opts, 'paused'), await api(opts, 'speed'), await opts.title()], [false, 2, 'Looping'], 'options');
    await opts.close();
    const poster = await lib.open(browser, lib.exportPage(movie, path.join(dir, 'poster.html'), '--poster', '700'));
    if (!(await api(poster, 'text()')).split('\n')[3].startsWith('       world')) lib.fail('the poster is not tick 700');
    await lib.expectPicture(poster, movie, '--tick', 700, 'the poster');
    expectEq([await api(poster, 'tick'), await api(poster, 'paused')], [0, true], 'before playing');
    await api(poster, 'play()');
    await lib.sleep(50);
    await api(poster, 'pause()');
    if ((await api(poster, 'tick')) >= 600) lib.fail('playing from a poster does not start at tick 0');
    await poster.close();
  } finally {
    await browser.close();
  }
});
