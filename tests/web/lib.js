// What the browser tests and the web benchmark share: Debian's chromium
// started headless and kept off the network, pages exported by cmvtool and
// opened from file://, movie files written here, and pixel comparisons made
// in the page against `cmvtool export --png`.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const CMVTOOL = process.env.CMVTOOL;

// Fails the test with `message`.
function fail(message) {
  throw new Error(message);
}

// A fresh scratch folder under WEB_WORK (or the system's).
function workDir(name) {
  const base = process.env.WEB_WORK || os.tmpdir();
  fs.mkdirSync(base, { recursive: true });
  return fs.mkdtempSync(path.join(base, `${name}-`));
}

// Starts headless chromium with no way out to the network: names resolve
// to nothing and any request that still tries goes to a dead local port.
async function launch() {
  if (!fs.existsSync(CHROMIUM)) fail(`no browser at ${CHROMIUM}: run make deps (Debian's chromium)`);
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    defaultViewport: { width: 1000, height: 800, deviceScaleFactor: 1 },
    args: ['--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1', '--window-size=1000,800',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost', '--proxy-server=127.0.0.1:9',
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--mute-audio'],
  });
}

// Runs cmvtool with `args`; returns its standard output as bytes.
function cmvtool(...args) {
  if (!CMVTOOL) fail('CMVTOOL must point at the built cmvtool');
  return execFileSync(CMVTOOL, args, { maxBuffer: 64 << 20 });
}

// Opens `file` from file:// in a new tab. The tab's record lists every
// request other than the page itself and data: URLs, every console error,
// page error and dialog, and every CSP violation.
async function open(browser, file) {
  const page = await browser.newPage();
  const url = pathToFileURL(path.resolve(file)).href;
  const record = { requests: [], errors: [], dialogs: [], url };
  page.on('request', (r) => {
    if (r.url() !== url && !r.url().startsWith('data:')) record.requests.push(r.url());
  });
  page.on('console', (m) => { if (m.type() === 'error') record.errors.push(m.text()); });
  page.on('pageerror', (e) => record.errors.push(String(e)));
  page.on('dialog', (d) => { record.dialogs.push(d.message()); d.dismiss().catch(() => {}); });
  await page.evaluateOnNewDocument(() => {
    window.cellcineViolations = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.cellcineViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.cellcine.ready);
  page.record = record;
  return page;
}

// Fails unless the page made no request, logged no error and ran nothing
// that its policy blocked.
async function checkClean(page) {
  const violations = await page.evaluate(() => window.cellcineViolations);
  const r = page.record;
  if (r.requests.length) fail(`the page made requests: ${r.requests.join(', ')}`);
  if (r.errors.length) fail(`the page logged errors: ${r.errors.join(' | ')}`);
  if (r.dialogs.length) fail(`the page opened dialogs: ${r.dialogs.join(' | ')}`);
  if (violations.length) fail(`the page broke its security policy: ${violations.join(', ')}`);
}

// Exports `movie` as a page at `out` with extra cmvtool options `options`.
function exportPage(movie, out, ...options) {
  cmvtool('export', '--html', movie, '-o', out, ...options);
  return out;
}

// The first pixel where the page's canvas differs from the PNG `png`
// (bytes), as a sentence, or null when every pixel is the same.
async function canvasDiff(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const sheet = document.createElement('canvas');
    sheet.width = image.naturalWidth;
    sheet.height = image.naturalHeight;
    const context = sheet.getContext('2d');
    context.drawImage(image, 0, 0);
    const canvas = document.getElementById('cc-canvas');
    if (canvas.width !== sheet.width || canvas.height !== sheet.height)
      return `the canvas is ${canvas.width} x ${canvas.height}, the PNG ${sheet.width} x ${sheet.height}`;
    const want = context.getImageData(0, 0, sheet.width, sheet.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2] || got[i + 3] !== 255) {
        const p = i / 4;
        return `pixel (${p % sheet.width}, ${Math.floor(p / sheet.width)}) is ${got.slice(i, i + 4)}, ` +
          `the PNG's ${want.slice(i, i + 4)}`;
      }
    return null;
  }, png.toString('base64'));
}

// The PNG that `cmvtool export --png` draws for `movie` at `choice`
// ('--tick' or '--frame') `n`, cached by movie and choice.
const pngCache = new Map();
function referencePng(movie, choice, n) {
  const key = `${movie}\0${choice}\0${n}`;
  if (!pngCache.has(key)) pngCache.set(key, cmvtool('export', '--png', movie, choice, String(n), '-o', '-'));
  return pngCache.get(key);
}

// Fails unless the canvas equals `cmvtool export --png` at `choice` `n`.
async function expectPicture(page, movie, choice, n, what) {
  const diff = await canvasDiff(page, referencePng(movie, choice, n));
  if (diff) fail(`${what}: at ${choice} ${n} ${diff}`);
}

// A movie file's bytes from { width, height, frames: [fn(row, col) ->
// [ch, fg, bg, bright]], cues: [[frame, start, end, flags]], tables:
// [[Buffer|string|null]] }, laid out as the file format says.
function movieBytes({ width = 80, height = 25, frames = [], frameCount = frames.length, cues = [], tables = [[], []] }) {
  const parts = [];
  const header = Buffer.alloc(12);
  header.writeInt32LE(frameCount, 0);
  header.writeUInt32LE(width, 4);
  header.writeUInt32LE(height, 8);
  parts.push(header);
  for (const cell of frames) {
    const frame = Buffer.alloc(8000);
    for (let col = 0; col < 80; ++col)
      for (let row = 0; row < 25; ++row) Buffer.from(cell(row, col)).copy(frame, (col * 25 + row) * 4);
    parts.push(frame);
  }
  const cueBytes = Buffer.alloc(4 + 18 * cues.length);
  cueBytes.writeInt32LE(cues.length, 0);
  cues.forEach(([frame, start, end, flags], i) => {
    const at = 4 + 18 * i;
    cueBytes.writeInt16LE(frame, at);
    cueBytes.writeInt32LE(start, at + 2);
    cueBytes.writeInt32LE(end, at + 6);
    cueBytes.writeInt16LE(-1, at + 10);
    cueBytes.writeInt16LE(-1, at + 12);
    cueBytes.writeInt16LE(-1, at + 14);
    cueBytes.writeUInt16LE(flags, at + 16);
  });
  parts.push(cueBytes);
  for (const table of tables) {
    const count = Buffer.alloc(4);
    count.writeInt32LE(table.length, 0);
    parts.push(count);
    for (const entry of table) {
      const bytes = entry === null ? Buffer.alloc(0) : Buffer.from(entry);
      const length = Buffer.alloc(2);
      length.writeInt16LE(bytes.length, 0);
      parts.push(length, bytes);
    }
  }
  return Buffer.concat(parts);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs the test body `main`, reporting PASS or the failure and its stack.
function run(main) {
  main().then(() => { console.log('PASS'); process.exit(0); },
    (error) => { console.error(`FAIL: ${error.stack || error}`); process.exit(1); });
}

module.exports = {
  fail, workDir, launch, cmvtool, open, checkClean, exportPage, canvasDiff, referencePng, expectPicture,
  movieBytes, sleep, run,
};
