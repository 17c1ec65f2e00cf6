// Runs scripts in the web build in headless Chromium and in the native program, and checks that
// both write the same events (the numbers of scene dumps within a small tolerance), and that the
// title the page draws matches the native screenshot of it.
//
//   node browser_test.mjs --site DIR --playroom BIN --content DIR --modules DIR CASE...
// where CASE is SCRIPT_FILE[:SCENE] (seed 1); a script that takes a screenshot also compares it.
import fs from 'node:fs';
import path from 'node:path';
import { TestRun, pictureDifference, runNative, takeOptions } from './browser.mjs';

const kSeed = 1;
const kDumpTolerance = 1e-3;  // design points, degrees, scale factors
const kMeanPixelTolerance = 4;   // of 255, per channel, over the whole picture
const kFarPixelShare = 0.02;     // pixels off by more than 64 in a channel
const kScriptTimeoutMs = 180000;

const args = process.argv.slice(2);
const { site, playroom, content, modules } = takeOptions(args);
const cases = args.map((c) => {
  const [file, scene = ''] = c.split(':');
  return { file, scene, name: path.basename(file, '.txt') };
});

const run = new TestRun('playroom-web-test-');
const fail = (message) => run.fail(message);

function runNativeCase(c, text) {
  const dir = fs.mkdtempSync(path.join(run.work, `${c.name}-native-`));
  return { events: runNative({ playroom, content, dir, text, seed: kSeed, scene: c.scene }), dir };
}

async function runBrowser(context, base, c, text) {
  const page = await context.newPage();
  const events = [];
  let finished;
  const done = new Promise((resolve) => (finished = resolve));
  page.on('console', (message) => {
    const line = message.text();
    if (message.type() === 'log' && line.startsWith('{')) events.push(line);
    if (line === 'playroom: script finished') finished();
  });
  page.on('pageerror', (error) => fail(`${c.name}: page error: ${error.message}`));
  const query = new URLSearchParams({ seed: String(kSeed), script: text });
  if (c.scene) query.set('scene', c.scene);
  await page.goto(`${base}/index.html?${query}`);
  const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error('timed out')), kScriptTimeoutMs));
  await Promise.race([done, timeout]);
  const shot = await page.locator('#canvas').screenshot();
  return { events, page, shot };
}

/// Where `a` and `b` first differ (numbers by more than `tolerance`), as a path; null when alike.
function difference(a, b, tolerance, at = '') {
  if (typeof a === 'number' && typeof b === 'number') {
    return Math.abs(a - b) <= tolerance ? null : `${at}: ${a} vs ${b}`;
  }
  if (a && b && typeof a === 'object' && typeof b === 'object' && Array.isArray(a) === Array.isArray(b)) {
    const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
    for (const k of keys) {
      if (!(k in a) || !(k in b)) return `${at}.${k}: only in the ${k in a ? 'native' : 'browser'} event`;
      const found = difference(a[k], b[k], tolerance, `${at}.${k}`);
      if (found) return found;
    }
    return null;
  }
  return a === b ? null : `${at}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
}

function compareEvents(name, native, browser) {
  const n = Math.max(native.length, browser.length);
  for (let i = 0; i < n; ++i) {
    if (i >= native.length || i >= browser.length) {
      fail(`${name}: ${native.length} native events, ${browser.length} in the browser; first extra: ${native[i] ?? browser[i]}`);
      return;
    }
    const a = JSON.parse(native[i]);
    const b = JSON.parse(browser[i]);
    const found = difference(a, b, a.ev === 'dump' ? kDumpTolerance : 0);
    if (found) {
      fail(`${name}: event ${i + 1} (${a.ev} at ${a.t} s) differs at ${found}`);
      return;
    }
  }
  console.log(`ok ${name}: ${native.length} events alike`);
}

async function comparePictures(name, page, nativePng, browserPng) {
  const result = await pictureDifference(page, nativePng, browserPng);
  if (result.size) return fail(`${name}: screenshot sizes differ: ${result.size}`);
  const line = `mean difference ${result.mean.toFixed(2)}, far pixels ${(result.farShare * 100).toFixed(2)}%`;
  if (result.mean > kMeanPixelTolerance || result.farShare > kFarPixelShare) return fail(`${name}: screenshot: ${line}`);
  console.log(`ok ${name}: screenshot alike (${line})`);
}

await run.inBrowser(site, modules, async (context, base) => {
  for (const c of cases) {
    const text = fs.readFileSync(c.file, 'utf8');
    const native = runNativeCase(c, text);
    const browser = await runBrowser(context, base, c, text);
    compareEvents(c.name, native.events, browser.events);
    const shots = fs.readdirSync(native.dir).filter((f) => f.endsWith('.png'));
    if (shots.length > 0) await comparePictures(c.name, browser.page, fs.readFileSync(path.join(native.dir, shots[0])), browser.shot);
    await browser.page.close();
  }
});
