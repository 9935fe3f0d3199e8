// The page's canvas equals `cmvtool export --png` pixel for pixel: at ticks
// reached by seeking and by playing, for the demo movie and for a movie of
// every glyph in every colour with transparent, overlapping and bright cues
// drawn through a narrowed width and height; and in the frame view.
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('./lib');

// Every glyph in many colours, with colour bytes beyond 7 and a bright
// flag beyond 1, which a picture reduces as the viewer does.
const allGlyphs = (row, col) => {
  const i = row * 80 + col;
  return [i & 255, (i >> 3) & 15, (i * 7 + (i >> 8)) & 15, i % 3];
};
// Mostly blanks of both kinds, with a bright box of text: drawn with blanks
// transparent, the picture beneath shows through.
const overlay = (row, col) => {
  if (row >= 4 && row < 9 && col >= 10 && col < 50) return [col % 5 ? 0x41 + (col % 26) : 32, 6, 1, 1];
  return [(row + col) % 2 ? 0 : 32, 2, 3, 0];
};
const stripes = (row, col) => [0xb0 + (col % 3), 1 + (row % 7), (col >> 2) & 7, (row + col) & 1];

const CUES = [
  [0, 0, 40, 0], // opaque, the whole span
  [1, 10, 30, 1], // transparent over it
  [2, 20, 25, 0], // opaque over both for a while
  [1, 22, 24, 1], // transparent over that
  [5, 35, 36, 0], // a frame past the file's frames: zero cells
  [-1, 0, 50, 0], // keeps time only
  [2000, 5, 6, 0], // outside the store: never drawn
  [2, 45, 44, 0], // ends before it starts: never drawn
  [2, -5, 3, 1], // starts before tick 0
];

lib.run(async () => {
  const dir = lib.workDir('pixels');
  const cues = path.join(dir, 'cues.cmv');
  fs.writeFileSync(cues, lib.movieBytes({ width: 60, height: 20, frames: [allGlyphs, overlay, stripes], cues: CUES }));
  const demo = process.env.DEMO_MOVIE;
  if (!demo) lib.fail('DEMO_MOVIE must point at the built demo movie');
  const browser = await lib.launch();
  try {
    for (const [movie, seekTo] of [
      [cues, [0, 3, 4, 9, 10, 19, 20, 22, 24, 25, 26, 30, 31, 35, 36, 37, 51, 12, 0]],
      [demo, [0, 99, 100, 150, 299, 300, 700, 1100, 1300, 1400, 640, 5]],
    ]) {
      const page = await lib.open(browser, lib.exportPage(movie, path.join(dir, `${path.basename(movie)}.html`)));
      await lib.expectPicture(page, movie, '--tick', 0, 'the first picture');
      // Seeks go back and forth, so screens come both from saved ones and
      // from playing on from the one shown.
      for (const t of seekTo) {
        await page.evaluate((t) => window.cellcine.seek(t), t);
        await lib.expectPicture(page, movie, '--tick', t, `${movie} seeked`);
      }
      // Playing, paused at moments that fall where they may.
      const duration = await page.evaluate(() => window.cellcine.duration);
      const speed = movie === cues ? 0.5 : 4;
      await page.evaluate((s) => { window.cellcine.speed = s; window.cellcine.seek(0); window.cellcine.play(); }, speed);
      const seen = [];
      for (let i = 0; i < 6; ++i) {
        await lib.sleep(40 + Math.random() * 120);
        const t = await page.evaluate(() => { window.cellcine.pause(); return window.cellcine.tick; });
        seen.push(t);
        await lib.expectPicture(page, movie, '--tick', t, `${movie} played`);
        await page.evaluate(() => window.cellcine.play());
      }
      if (new Set(seen).size < 3) lib.fail(`playback did not move on: ticks ${seen}`);
      await page.evaluate(() => window.cellcine.seek(window.cellcine.duration - 1));
      await lib.expectPicture(page, movie, '--tick', duration - 1, `${movie} at its end`);
      for (const n of [0, 1, 2]) {
        await page.evaluate((n) => window.cellcine.frame(n), n);
        await lib.expectPicture(page, movie, '--frame', n, `${movie} frame view`);
      }
      await lib.checkClean(page);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});
