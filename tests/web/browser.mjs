// What the browser tests share: scripts run in the native program, the page served from a folder,
// Chromium launched on a profile folder, and pictures compared in the page.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

/// The options `--site --playroom --content --modules` taken out of `args`; what is left stays.
export function takeOptions(args) {
  const option = (name) => {
    const i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.length) throw new Error(`missing ${name}`);
    return args.splice(i, 2)[1];
  };
  return {
    site: option('--site'),
    playroom: option('--playroom'),
    content: option('--content'),
    modules: option('--modules'),
  };
}

/// Runs the script `text` in the native program, headless, with its settings and screenshots in
/// `dir`; returns the events it wrote.
export function runNative({ playroom, content, dir, text, seed, scene = '' }) {
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, text.replace(/^(\s*screenshot\s+)(\S+)/gm, (_, cmd, file) => cmd + path.join(dir, path.basename(file))));
  const argv = ['--headless', '--seed', String(seed), '--content', content, '--script', script];
  if (scene) argv.push('--scene', scene);
  const run = spawnSync(playroom, argv, {
    encoding: 'utf8',
    maxBuffer: 1 << 28,
    env: { ...process.env, PLAYROOM_CONFIG_DIR: path.join(dir, 'config') },
  });
  if (run.status !== 0) throw new Error(`native run of ${script} failed (${run.status}): ${run.stderr}`);
  return run.stdout.split('\n').filter((l) => l.startsWith('{'));
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.ico': 'image/x-icon',
  '.data': 'application/octet-stream',
};
// Precompressed copies beside a file, in the order they are preferred.
const encodings = [['br', '.br'], ['gzip', '.gz']];

/// An HTTP server on 127.0.0.1 for the files in `dir`, as a static host serves them: by type,
/// the precompressed copy the browser accepts with its Content-Encoding, revalidated each load
/// (an ETag, and 304 when it still holds). Returns its address, `use(dir)` to serve another
/// folder from then on, and `sent`: the requests so far, each {url, bytes} (body bytes sent).
export async function serve(dir) {
  let root = path.resolve(dir);
  const sent = [];
  const isFile = (file) => fs.existsSync(file) && fs.statSync(file).isFile();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !isFile(file)) {
      res.writeHead(404).end();
      return;
    }
    const accepted = String(req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    const [encoding, suffix] = encodings.find(([e, s]) => accepted.includes(e) && isFile(file + s)) || [];
    const body = encoding ? file + suffix : file;
    const stat = fs.statSync(body);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', Vary: 'Accept-Encoding', ETag: tag };
    if (encoding) headers['Content-Encoding'] = encoding;
    const request = { url: req.url, bytes: 0 };
    sent.push(request);
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    fs.createReadStream(body).on('data', (chunk) => { request.bytes += chunk.length; }).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}`, use: (next) => { root = path.resolve(next); }, sent };
}

const chromiumFlags = [
  '--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];
const launchOptions = (extraFlags) => ({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: false,  // the flags say it, so Chromium runs in its one headless mode
  chromiumSandbox: process.getuid() !== 0,
  args: [...chromiumFlags, ...extraFlags],
});
const playwright = (modules) => createRequire(path.resolve(modules, 'x.js'))('playwright-core').chromium;

/// Headless Chromium keeping its storage in `profileDir`, through the playwright-core in `modules`.
function launchBrowser(modules, profileDir) {
  return playwright(modules).launchPersistentContext(profileDir, {
    ...launchOptions(['--autoplay-policy=no-user-gesture-required']),
    viewport: { width: 1024, height: 768 },
  });
}

/// Headless Chromium for contexts of their own (each its own screen and storage), with the
/// browser's own autoplay policy, as families have it: sound only after a gesture.
export function launchPlainBrowser(modules) {
  return playwright(modules).launch(launchOptions([]));
}

/// Runs `navigate` and waits for the app's first frame after it (the page's console listener
/// calls `page.firstFrame` on the app's first-frame line); fails after `timeoutMs`.
export async function loadPage(page, timeoutMs, navigate) {
  const drawn = new Promise((resolve, reject) => {
    page.firstFrame = resolve;
    setTimeout(() => reject(new Error('the app drew no frame')), timeoutMs);
  });
  await navigate();
  await drawn;
}

/// A test's scratch folder and its failures, each printed as it comes.
export class TestRun {
  constructor(prefix) {
    this.work = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    this.failures = [];
  }

  fail(message) {
    this.failures.push(message);
    console.log(`FAIL ${message}`);
  }

  /// Serves `site`, runs `body(context, base)` with Chromium on a fresh profile and the site's
  /// address, then cleans up and ends the process: status 1 after any failure or error.
  async inBrowser(site, modules, body) {
    const { server, base } = await serve(site);
    const context = await launchBrowser(modules, fs.mkdtempSync(path.join(this.work, 'profile-')));
    try {
      await body(context, base);
    } catch (error) {
      this.fail(error.stack || String(error));
    } finally {
      await context.close();
      server.close();
      fs.rmSync(this.work, { recursive: true, force: true });
    }
    process.exit(this.failures.length ? 1 : 0);
  }

  /// Like inBrowser, with a browser whose contexts `body(browser, site)` opens itself; `site` is
  /// the server: its `base` address and `use(dir)` to serve another folder.
  async inPlainBrowser(siteDir, modules, body) {
    const site = await serve(siteDir);
    const browser = await launchPlainBrowser(modules);
    try {
      await body(browser, site);
    } catch (error) {
      this.fail(error.stack || String(error));
    } finally {
      await browser.close();
      site.server.close();
      fs.rmSync(this.work, { recursive: true, force: true });
    }
    process.exit(this.failures.length ? 1 : 0);
  }
}

/// How two PNG pictures differ, within `region` ({x, y, width, height}, from the top left) of
/// the first or all of it: the mean difference per channel (of 255) and the share of pixels off
/// by more than 64 in a channel; or the two sizes when they differ.
export async function pictureDifference(page, firstPng, secondPng, region = null) {
  return page.evaluate(async ([a, b, region]) => {
    const pixels = async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const r = region || { x: 0, y: 0, width: image.width, height: image.height };
      const canvas = new OffscreenCanvas(r.width, r.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, r.x, r.y, r.width, r.height, 0, 0, r.width, r.height);
      return { size: `${image.width}x${image.height}`, data: ctx.getImageData(0, 0, r.width, r.height).data };
    };
    const [first, second] = [await pixels(a), await pixels(b)];
    if (first.size !== second.size) return { size: `${first.size} vs ${second.size}` };
    const [p, q] = [first, second];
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
    const count = p.data.length / 4;
    return { mean: sum / (count * 3), farShare: far / count };
  }, [firstPng.toString('base64'), secondPng.toString('base64'), region]);
}
