// The demo movie's page opens from file:// with the network out of reach
// and requests nothing: no script, style, font or image but its own.
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('./lib');

lib.run(async () => {
  const dir = lib.workDir('offline');
  const demo = process.env.DEMO_MOVIE;
  if (!demo) lib.fail('DEMO_MOVIE must point at the built demo movie');
  // A page moved away from where it was made still works: it refers to nothing.
  const made = lib.exportPage(demo, path.join(dir, 'made.html'));
  const moved = path.join(dir, 'elsewhere', 'demo page.html');
  fs.mkdirSync(path.dirname(moved));
  fs.renameSync(made, moved);
  const html = fs.readFileSync(moved, 'latin1');
  const refs = html.match(/\b(?:src|href)\s*=\s*"[^"]*"/gi) || [];
  const outside = refs.filter((r) => !/="data:/i.test(r));
  if (outside.length) lib.fail(`the page refers outside itself: ${outside}`);
  if (/<link[^>]+stylesheet|@import|url\(/i.test(html)) lib.fail('the page refers to a style sheet or font');

  const browser = await lib.launch();
  try {
    const page = await lib.open(browser, moved);
    await page.evaluate(() => { window.cellcine.play(); });
    await lib.sleep(500);
    await page.evaluate(() => { window.cellcine.pause(); window.cellcine.frame(3); window.cellcine.seek(1000); });
    if ((await page.evaluate(() => window.cellcine.tick)) !== 1000) lib.fail('the page does not play');
    await lib.checkClean(page);
  } finally {
    await browser.close();
  }
});
