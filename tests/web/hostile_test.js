// A movie whose strings, title and file name are markup and script runs
// nothing: the page shows them as text, and its security policy admits only
// its own script and style.
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('./lib');

const ATTACKS = [
  '</script><script>window.pwned = 1</script>',
  '"><img src=x onerror="window.pwned = 2">',
  "'><svg onload=window.pwned=3>",
  '<!-- <script>window.pwned = 4</script> -->',
  ']]></title><iframe srcdoc="<script>parent.pwned = 5</script>">',
];
const NAME = '"><img src=x onerror=window.pwned=6>&amp;<b>.cmv';
const frames = [(row, col) => [60 + (col % 3), 7, 0, 0]]; // "<=>" on screen

// Fails unless `page` ran nothing and shows each of `strings` as text.
async function expectInert(page, strings, what) {
  await lib.checkClean(page);
  const state = await page.evaluate(() => ({
    pwned: window.pwned === undefined ? null : window.pwned,
    images: document.images.length,
    scripts: [...document.scripts].map((s) => s.type || 'script'),
    frames: document.querySelectorAll('iframe, svg, b').length,
    about: document.getElementById('cc-facts').textContent,
  }));
  if (state.pwned !== null) lib.fail(`${what}: a string ran: pwned = ${state.pwned}`);
  if (state.images !== 1 || state.frames !== 0) lib.fail(`${what}: markup from the movie was made into elements`);
  if (JSON.stringify(state.scripts) !== '["application/json","application/octet-stream","application/octet-stream","script"]')
    lib.fail(`${what}: scripts ${state.scripts}`);
  for (const s of strings) if (!state.about.includes(s)) lib.fail(`${what}: the page does not show ${s}`);
}

lib.run(async () => {
  const dir = lib.workDir('hostile');
  const titled = path.join(dir, 'titled.cmv');
  fs.writeFileSync(titled, lib.movieBytes({
    frames, cues: [[0, 0, 9, 0]],
    tables: [[`title=${ATTACKS[0]}`, ATTACKS[1], null, ATTACKS[2]], [ATTACKS[3], ATTACKS[4], Buffer.from([0x3c, 0xdb, 0xff, 0x3e])]],
  }));
  const named = path.join(dir, NAME);
  fs.writeFileSync(named, lib.movieBytes({ frames, cues: [[0, 0, 9, 0]], tables: [[ATTACKS[1]], []] }));

  const browser = await lib.launch();
  try {
    // The title from the strings; bytes that are not UTF-8 read as CP437.
    const page = await lib.open(browser, lib.exportPage(titled, path.join(dir, 'titled.html')));
    await expectInert(page, [...ATTACKS, '<\u2588\u00a0>', 'titled.cmv'], 'strings');
    if ((await page.title()) !== ATTACKS[0]) lib.fail(`the title reads ${await page.title()}`);
    if ((await page.$eval('#cc-title', (e) => e.textContent)) !== ATTACKS[0]) lib.fail('the heading');
    await page.close();

    // The title from a file name, and one given on the command line.
    const byName = await lib.open(browser, lib.exportPage(named, path.join(dir, 'named.html')));
    await expectInert(byName, [NAME, ATTACKS[1]], 'file name');
    if ((await byName.title()) !== NAME) lib.fail(`the title reads ${await byName.title()}`);
    await byName.close();
    const given = await lib.open(browser, lib.exportPage(named, path.join(dir, 'given.html'), '--title', ATTACKS[4]));
    await expectInert(given, [NAME], '--title');
    if ((await given.title()) !== ATTACKS[4]) lib.fail(`the title reads ${await given.title()}`);

    // The policy: nothing but the page's own script and style and data:
    // images; an inline script added later is refused.
    const policy = await given.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    for (const part of ["default-src 'none'", "script-src 'sha256-", "style-src 'sha256-", 'img-src data:'])
      if (!policy.includes(part)) lib.fail(`the policy lacks ${part}: ${policy}`);
    if (/unsafe|\*|https?:/.test(policy)) lib.fail(`the policy is too wide: ${policy}`);
    const blocked = await given.evaluate(async () => {
      const s = document.createElement('script');
      s.textContent = 'window.pwned = 7';
      document.body.append(s);
      // The refusal is reported a moment later.
      for (let waited = 0; !window.cellcineViolations.length && waited < 10000; waited += 50)
        await new Promise((resolve) => setTimeout(resolve, 50));
      return [window.pwned === undefined, window.cellcineViolations.length > 0];
    });
    if (!blocked[0] || !blocked[1]) lib.fail(`an added inline script was not refused: ${blocked}`);
    await given.close();
  } finally {
    await browser.close();
  }
});
