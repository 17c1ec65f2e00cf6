// Runs scripts in the web build in headless Chromium and in the native program, and checks that
// both write the same events (the numbers of scene dumps within a small tolerance), and that the
// title the page draws matches the native screenshot of it.
//
//   node browser_test.mjs --site DIR --playroom BIN --content DIR --modules DIR CASE...
// where CASE is SCRIPT_FILE[:SCENE] (seed 1); a script that takes a screenshot also compares it.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const kSeed = 1;
const kDumpTolerance = 1e-3;  // design points, degrees, scale factors
const kMeanPixelTolerance = 4;   // of 255, per channel, over the whole picture
const kFarPixelShare = 0.02;     // pixels off by more than 64 in a channel
const kScriptTimeoutMs = 180000;

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`missing ${name}`);
  return args.splice(i, 2)[1];
};
const site = option('--site');
const playroom = option('--playroom');
const content = option('--content');
const { chromium } = createRequire(path.resolve(option('--modules'), 'x.js'))('playwright-core');
const cases = args.map((c) => {
  const [file, scene = ''] = c.split(':');
  return { file, scene, name: path.basename(file, '.txt') };
});

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'playroom-web-test-'));
const failures = [];
const fail = (message) => {
  failures.push(message);
  console.log(`FAIL ${message}`);
};

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/// The script with its screenshot written into `dir`.
function scriptIn(text, dir) {
  return text.replace(/^(\s*screenshot\s+)(\S+)/gm, (_, cmd, file) => cmd + path.join(dir, path.basename(file)));
}

function runNative(c, text) {
  const dir = fs.mkdtempSync(path.join(work, `${c.name}-native-`));
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, scriptIn(text, dir));
  const argv = ['--headless', '--seed', String(kSeed), '--content', content, '--script', script];
  if (c.scene) argv.push('--scene', c.scene);
  const run = spawnSync(playroom, argv, {
    encoding: 'utf8',
    maxBuffer: 1 << 28,
    env: { ...process.env, PLAYROOM_CONFIG_DIR: path.join(dir, 'config') },
  });
  if (run.status !== 0) throw new Error(`native run of ${c.name} failed (${run.status}): ${run.stderr}`);
  return { events: run.stdout.split('\n').filter((l) => l.startsWith('{')), dir };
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
  const result = await page.evaluate(async ([a, b]) => {
    const pixels = async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return ctx.getImageData(0, 0, image.width, image.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.width !== q.width || p.height !== q.height) return { size: `${p.width}x${p.height} vs ${q.width}x${q.height}` };
    let sum = 0, far = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(p.data[i + k] - q.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 64) ++far;
    }
    const count = p.width * p.height;
    return { mean: sum / (count * 3), farShare: far / count };
  }, [nativePng.toString('base64'), browserPng.toString('base64')]);
  if (result.size) return fail(`${name}: screenshot sizes differ: ${result.size}`);
  const line = `mean difference ${result.mean.toFixed(2)}, far pixels ${(result.farShare * 100).toFixed(2)}%`;
  if (result.mean > kMeanPixelTolerance || result.farShare > kFarPixelShare) return fail(`${name}: screenshot: ${line}`);
  console.log(`ok ${name}: screenshot alike (${line})`);
}

const server = await serve(path.resolve(site));
const base = `http://127.0.0.1:${server.address().port}`;
const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(work, 'profile-')), {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: false,  // the flags below say it, so Chromium runs in its one headless mode
  chromiumSandbox: process.getuid() !== 0,
  viewport: { width: 1024, height: 768 },
  args: [
    '--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
  ],
});
try {
  for (const c of cases) {
    const text = fs.readFileSync(c.file, 'utf8');
    const native = runNative(c, text);
    const browser = await runBrowser(context, base, c, text);
    compareEvents(c.name, native.events, browser.events);
    const shots = fs.readdirSync(native.dir).filter((f) => f.endsWith('.png'));
    if (shots.length > 0) await comparePictures(c.name, browser.page, fs.readFileSync(path.join(native.dir, shots[0])), browser.shot);
    await browser.page.close();
  }
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await context.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
