// The web page in headless chromium: the time from opening a page to its
// first picture, and the ticks reached while playing the alternating
// movie. Arguments: the demo's page, the 1000-frame page, the alternating
// movie's page. Exits 1 when a target is missed.
'use strict';
const path = require('path');
const { pathToFileURL } = require('url');
const lib = require('../tests/web/lib');

const RUNS = 5;

// Milliseconds from the start of navigation to the first picture (the
// player's 'cellcine-first-picture' mark, when the poster is painted) and
// to `ready` (the movie decoded and the player working).
async function firstPicture(browser, file) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    let player;
    Object.defineProperty(window, 'cellcine', {
      configurable: true,
      get: () => player,
      set: (value) => {
        player = value;
        value.ready.then(() => { window.readyAt = performance.now(); });
      },
    });
  });
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  await page.waitForFunction(() => window.readyAt !== undefined, { timeout: 10000 });
  const times = await page.evaluate(() =>
    [performance.getEntriesByName('cellcine-first-picture')[0].startTime, window.readyAt]);
  await page.close();
  return times;
}

lib.run(async () => {
  const [demo, full, alternating] = process.argv.slice(2);
  const browser = await lib.launch();
  let missed = false;
  try {
    for (const file of [demo, full]) {
      await firstPicture(browser, file); // the browser's own first start is not the page's
      const runs = [];
      for (let i = 0; i < RUNS; ++i) runs.push(await firstPicture(browser, file));
      const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[RUNS >> 1];
      const worst = (k) => Math.max(...runs.map((r) => r[k]));
      const ok = median(0) <= 300;
      missed ||= !ok;
      console.log(`${path.basename(file)}: first picture median ${median(0).toFixed(0)} ms (worst of ${RUNS} ` +
        `${worst(0).toFixed(0)} ms), ready median ${median(1).toFixed(0)} ms (worst ${worst(1).toFixed(0)} ms); ` +
        `target first picture within 300 ms: ${ok ? 'met' : 'MISSED'}`);
    }

    const page = await lib.open(browser, alternating);
    const result = await page.evaluate(async () => {
      const player = window.cellcine;
      let frames = 0, screens = 0, last = -1, done = false;
      const count = () => {
        ++frames;
        if (player.tick !== last) { ++screens; last = player.tick; }
        if (!done) requestAnimationFrame(count);
      };
      const at = (ms) => new Promise((resolve) => setTimeout(() => resolve(player.tick), ms));
      player.play();
      requestAnimationFrame(count);
      const [half, whole] = await Promise.all([at(5000), at(10000)]);
      done = true;
      return { half, whole, frames, screens };
    });
    await page.close();
    const ok = Math.abs(result.whole - 1000) <= 20 && Math.abs(result.half - 500) <= 20;
    missed ||= !ok;
    console.log(`alternating full frames: tick ${result.half} after 5 s, ${result.whole} after 10 s; ` +
      `${(result.screens / 10).toFixed(1)} screens drawn a second in ${(result.frames / 10).toFixed(1)} ` +
      `animation frames; target tick 1000 +- 20 (and 500 +- 20 at 5 s): ${ok ? 'met' : 'MISSED'}`);
  } finally {
    await browser.close();
  }
  if (missed) throw new Error('a target was missed');
});
