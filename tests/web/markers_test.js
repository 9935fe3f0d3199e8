// The page's markers: on the seek bar, "]" and "[" between them, and
// window.cellcine.markers; their labels are text, never markup.
'use strict';
const path = require('path');
const fs = require('fs');
const lib = require('./lib');

const blank = () => [32, 7, 0, 0];
const MOVIE = {
  frames: [blank, blank],
  cues: [[0, 0, 599, 0], [1, 600, 999, 0]],
  // CP437 labels: 0x82 is "é"; markup in a label stays text.
  tables: [[Buffer.from('marker=700 <b>deploy</b>'), Buffer.from('title=x'), Buffer.from([...Buffer.from('marker=250 caf'), 0x82])], []],
};

const expectEq = (got, want, what) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) lib.fail(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
};
async function press(page, key) {
  await page.focus('#cc-player');
  await page.keyboard.press(key);
  return page.evaluate(() => window.cellcine.tick);
}

lib.run(async () => {
  const dir = lib.workDir('markers');
  const movie = path.join(dir, 'marked.cmv');
  fs.writeFileSync(movie, lib.movieBytes(MOVIE));
  const plain = path.join(dir, 'plain.cmv');
  fs.writeFileSync(plain, lib.movieBytes({ frames: [blank, blank], cues: [[0, 0, 99, 0], [1, 100, 199, 0]] }));
  const browser = await lib.launch();
  try {
    const page = await lib.open(browser, lib.exportPage(movie, path.join(dir, 'marked.html')));
    expectEq(await page.evaluate(() => window.cellcine.markers), [{ tick: 250, label: 'caf\u00e9' }, { tick: 700, label: '<b>deploy</b>' }], 'markers');
    expectEq(await page.evaluate(() => Object.isFrozen(window.cellcine.markers) && Object.isFrozen(window.cellcine.markers[0])), true, 'frozen');
    // The seek bar's list of marks.
    const marks = await page.evaluate(() => {
      const seek = document.getElementById('cc-seek');
      return seek.list ? [...seek.list.options].map((o) => [o.value, o.label]) : null;
    });
    expectEq(marks, [['250', 'caf\u00e9'], ['700', '<b>deploy</b>']], 'seek bar marks');
    if (await page.$('b')) lib.fail('a label became markup');

    expectEq([await press(page, ']'), await press(page, ']'), await press(page, ']')], [250, 700, 700], ']');
    expectEq([await press(page, '['), await press(page, '[')], [250, 250], '[');
    // In frame view the keys step frames.
    await page.evaluate(() => window.cellcine.frame(0));
    await press(page, ']');
    expectEq(await page.evaluate(() => window.cellcine.frameShown), 1, '] in frame view');
    await lib.checkClean(page);

    // Without markers the keys step frames as before, and the list is empty.
    const other = await lib.open(browser, lib.exportPage(plain, path.join(dir, 'plain.html')));
    expectEq(await other.evaluate(() => window.cellcine.markers), [], 'no markers');
    await press(other, ']');
    expectEq(await other.evaluate(() => window.cellcine.frameShown), 0, '] without markers');
    await lib.checkClean(other);
  } finally {
    await browser.close();
  }
});
