// The page loaded cold over a slow link, as a family's tablet first loads it: headless Chromium
// on a fresh context (empty cache) with DevTools network throttling, the page served as a static
// host serves it (precompressed copies, revalidation). For each picture set and link speed it
// prints the time to the first drawn frame and the bytes transferred before it and for the whole
// page (every part loaded), as DevTools counts them: compressed bodies and headers. The service
// worker is kept out of those runs (DevTools does not throttle it, and the parts would come
// through it unthrottled); one more run per set with it, unthrottled, gives what it asks the host
// for besides on a first visit. Each figure is the median of the runs, with their spread.
//
//   node bench/web_load.mjs --site build-web/site --modules build-web/node [--runs N] [--language CODE]
import { launchPlainBrowser, serve } from '../tests/web/browser.mjs';

const kLatencyMs = 40;
const kSpeedsMbit = [5, 20];
// The viewport picks the set: a frame up to 768 pixels high takes the standard set.
const kSets = [
  { name: 'standard set', viewport: { width: 1024, height: 768 }, scale: 1 },
  { name: 'double set', viewport: { width: 1024, height: 768 }, scale: 2 },
];
const kTimeoutMs = 180000;
const kQuietMs = 1500;  // the worker's own requests have settled

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i >= 0 && i + 1 < args.length) return args[i + 1];
  if (fallback === undefined) throw new Error(`missing ${name}`);
  return fallback;
};
const site = option('--site');
const modules = option('--modules');
const runs = Number(option('--runs', '3'));
const language = option('--language', '');  // the page's own choice (the browser's, English) when ''


/// One cold load at `mbit` (none: unthrottled), with the service worker when `worker`.
async function loadOnce(browser, server, set, mbit, worker = false) {
  const context = await browser.newContext({
    viewport: set.viewport, deviceScaleFactor: set.scale, serviceWorkers: worker ? 'allow' : 'block',
  });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (mbit) {
      const bytesPerSecond = (mbit * 1e6) / 8;
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: kLatencyMs, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
      });
    }
    // Bytes on the wire as DevTools counts them (compressed bodies and headers).
    let received = 0;
    const finished = new Map();
    cdp.on('Network.dataReceived', (e) => { received += e.encodedDataLength; });
    cdp.on('Network.loadingFinished', (e) => { finished.set(e.requestId, e.encodedDataLength); });
    let firstFrame = null;
    const drawn = new Promise((resolve, reject) => {
      page.on('console', (message) => {
        const m = message.text().match(/^playroom: first frame at ([\d.]+) ms/);
        if (m) {
          firstFrame = { ms: Number(m[1]), bytes: received };
          resolve();
        }
        if (/missing|not loaded/.test(message.text())) reject(new Error(`the page says: ${message.text()}`));
      });
      setTimeout(() => reject(new Error('no first frame')), kTimeoutMs);
    });
    const sentBefore = server.sent.length;
    await page.goto(`${server.base}/index.html${language ? `?language=${language}` : ''}`, { waitUntil: 'commit' });
    await drawn;
    await page.waitForFunction(() => Module.content.allReady(), null, { timeout: kTimeoutMs, polling: 100 });
    if (worker) {
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: kTimeoutMs });
      await page.waitForTimeout(kQuietMs);
    }
    const pageBytes = [...finished.values()].reduce((a, b) => a + b, 0);
    // What the host sent in all (bodies only), the worker's requests with the page's.
    const hostBytes = server.sent.slice(sentBefore).reduce((a, r) => a + r.bytes, 0);
    return { ms: firstFrame.ms, before: firstFrame.bytes, whole: pageBytes, host: hostBytes };
  } finally {
    await context.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values, show) => `${show(median(values))} (${show(Math.min(...values))} to ${show(Math.max(...values))})`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

const server = await serve(site);
const browser = await launchPlainBrowser(modules);
try {
  console.log(`cold load, ${kLatencyMs} ms latency, ${runs} runs each${language ? `, in ${language}` : ""}: median (spread)`);
  for (const set of kSets) {
    for (const mbit of kSpeedsMbit) {
      const results = [];
      for (let i = 0; i < runs; ++i) results.push(await loadOnce(browser, server, set, mbit));
      const pick = (key) => results.map((r) => r[key]);
      console.log(`${set.name} at ${mbit} Mbit/s: first frame ${spread(pick('ms'), seconds)}, ` +
        `before it ${spread(pick('before'), mb)}, whole page ${spread(pick('whole'), mb)}`);
    }
    const alone = await loadOnce(browser, server, set, 0);
    const withWorker = await loadOnce(browser, server, set, 0, true);
    console.log(`${set.name}: the service worker asks the host for ${mb(withWorker.host - alone.host)} besides ` +
      `(host sent ${mb(withWorker.host)} with it, ${mb(alone.host)} without)`);
  }
} finally {
  await browser.close();
  server.server.close();
}
