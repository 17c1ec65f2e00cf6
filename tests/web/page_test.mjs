// The page as families' tablets, phones and screens load it, in one browser with a context per
// screen: the title shows in its 4:3 frame between black bars (or fills the page with
// stretch=1) and never a missing file, taps reach its play button and none on a bar, sound
// waits for the first touch, the title's back key leaves the page playing (the browser's back
// button there leaves the page, elsewhere it is the app's back key), a two-finger swipe on
// the carousel moves it without opening a door, the page speaks the browser's language and
// fetches only its parts, and a page loaded once plays offline and takes a new build on the next
// load with a network.
//
//   node page_test.mjs --site DIR --playroom BIN --content DIR --modules DIR
import fs from 'node:fs';
import path from 'node:path';
import { TestRun, loadPage, pictureDifference, takeOptions } from './browser.mjs';

const kViewports = [
  { width: 1024, height: 768, scale: 1 },
  { width: 768, height: 1024, scale: 1 },
  { width: 768, height: 1024, scale: 2 },
  { width: 1920, height: 1080, scale: 1 },
  { width: 1366, height: 1024, scale: 2 },
  { width: 360, height: 640, scale: 2 },
];
const kPlay = { x: 712, y: 240 };  // the title's play button, design points (y up)
const kLoadTimeoutMs = 60000;
const kSettleMs = 2500;            // the store button has slid in
const kHomeTimeoutMs = 15000;
const kChangedMean = 20;           // of 255: another screen is showing
const kStillMean = 8;              // the title's own pulsing stays below this
const kLitShare = 0.9;             // of the frame's pixels not black
const kBlackBar = 0.99;            // of the bars' pixels black

const { site, modules } = takeOptions(process.argv.slice(2));
const run = new TestRun('playroom-web-page-');
const fail = (message) => run.fail(message);
const ok = (message) => console.log(`ok ${message}`);

/// The 4:3 frame in a canvas of width × height pixels, as the page puts it (all of it stretched).
function frameArea(width, height, stretch) {
  if (stretch) return { x: 0, y: 0, width, height };
  const w = width * 3 > height * 4 ? Math.floor(height * 4 / 3) : width;
  const h = width * 3 > height * 4 ? height : Math.floor(width * 3 / 4);
  return { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h };
}

/// A page in `context` whose console lines are kept; lines about missing files are failures.
async function openPage(context, name) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (message) => {
    const line = message.text();
    page.lines.push(line);
    if (/missing|not loaded/.test(line)) fail(`${name}: the page says: ${line}`);
    if (line.startsWith('playroom: first frame')) page.firstFrame?.();
  });
  page.on('pageerror', (error) => fail(`${name}: page error: ${error.message}`));
  return page;
}


/// The canvas now, with its size in pixels and the frame's area in it.
async function canvasShot(page, stretch = false) {
  const { width, height } = await page.evaluate(() => ({ width: Module.canvas.width, height: Module.canvas.height }));
  const png = await page.locator('#canvas').screenshot({ scale: 'device' });
  return { png, width, height, area: frameArea(width, height, stretch) };
}

/// The shares of lit pixels in the frame and of black ones on the bars.
function frameLight(page, shot) {
  return page.evaluate(async ([data, area]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const px = ctx.getImageData(0, 0, image.width, image.height).data;
    let lit = 0, inside = 0, dark = 0, outside = 0;
    for (let y = 0; y < image.height; y += 2) {
      for (let x = 0; x < image.width; x += 2) {
        const i = (y * image.width + x) * 4;
        const black = px[i] + px[i + 1] + px[i + 2] < 24;
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) {
          ++inside;
          if (!black) ++lit;
        } else {
          ++outside;
          if (black) ++dark;
        }
      }
    }
    return { lit: lit / Math.max(1, inside), dark: outside ? dark / outside : 1 };
  }, [shot.png.toString('base64'), shot.area]);
}

/// A design point of the frame as a CSS point of the page.
function pagePoint(shot, scale, point) {
  return {
    x: (shot.area.x + (point.x / 1024) * shot.area.width) / scale,
    y: (shot.area.y + ((768 - point.y) / 768) * shot.area.height) / scale,
  };
}

async function moved(page, before, after) {
  return (await pictureDifference(page, before.png, after.png, after.area)).mean;
}

/// Waits, up to `ms`, for the canvas to differ from `before` by `mean`; returns the last difference.
async function changes(page, before, mean, ms) {
  const end = Date.now() + ms;
  let change = 0;
  do {
    await page.waitForTimeout(250);
    change = await moved(page, before, await canvasShot(page));
  } while (change < mean && Date.now() < end);
  return change;
}

async function viewportCase(browser, base, v) {
  const name = `${v.width}x${v.height} at scale ${v.scale}`;
  const failuresBefore = run.failures.length;
  const context = await browser.newContext({
    viewport: { width: v.width, height: v.height }, deviceScaleFactor: v.scale, hasTouch: true,
  });
  try {
    const page = await openPage(context, name);
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html`));
    await page.waitForTimeout(kSettleMs);
    const title = await canvasShot(page);
    const light = await frameLight(page, title);
    if (title.width !== v.width * v.scale || title.height !== v.height * v.scale) {
      fail(`${name}: the canvas is ${title.width}x${title.height} pixels`);
    }
    if (light.lit < kLitShare || light.dark < kBlackBar) {
      fail(`${name}: ${(light.lit * 100).toFixed(1)}% of the frame lit, ${(light.dark * 100).toFixed(1)}% of the bars black`);
    }
    const audio = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    if (audio === 'running') fail(`${name}: sound runs before any touch`);
    // A tap on a bar, in line with the play button, goes nowhere.
    const play = pagePoint(title, v.scale, kPlay);
    if (title.area.y > 0 || title.area.x > 0) {
      await page.touchscreen.tap(title.area.x > 0 ? 2 : play.x, title.area.y > 0 ? 2 : play.y);
      await page.waitForTimeout(1000);
      const still = await moved(page, title, await canvasShot(page));
      if (still > kStillMean) fail(`${name}: a tap on the bar changed the screen (mean difference ${still.toFixed(1)})`);
    }
    // One tap on the play button opens the homes (their part may still be on its way: the
    // title's picture waits under the loading bar until it is here).
    await page.touchscreen.tap(play.x, play.y);
    const change = await changes(page, title, kChangedMean, kHomeTimeoutMs);
    const after = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    if (change < kChangedMean) fail(`${name}: a tap on the play button did not open the homes (mean difference ${change.toFixed(1)})`);
    if (after !== 'running') fail(`${name}: sound is ${after} after the first touch`);
    if (run.failures.length === failuresBefore) ok(`${name}: frame ${title.area.width}x${title.area.height} at (${title.area.x}, ${title.area.y}), ` +
       `${(light.lit * 100).toFixed(1)}% lit, bars ${(light.dark * 100).toFixed(1)}% black; ` +
       `sound ${audio} before the first touch, ${after} after; play answered (${change.toFixed(1)})`);
  } finally {
    await context.close();
  }
}

async function stretchCase(browser, base) {
  const context = await browser.newContext({ viewport: { width: 768, height: 1024 } });
  try {
    const page = await openPage(context, 'stretch=1');
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html?stretch=1`));
    await page.waitForTimeout(500);
    const shot = await canvasShot(page, true);
    const light = await frameLight(page, shot);
    if (light.lit < kLitShare) fail(`stretch=1: ${(light.lit * 100).toFixed(1)}% of the page lit`);
    else ok(`stretch=1 fills the page (${(light.lit * 100).toFixed(1)}% lit)`);
  } finally {
    await context.close();
  }
}

async function backKeyCase(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, 'back key');
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html`));
    await page.waitForTimeout(kSettleMs);
    const before = await canvasShot(page);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(1000);
    const after = await canvasShot(page);
    const status = await page.evaluate(() => document.getElementById('loading').hidden ? '' : document.getElementById('status').textContent);
    const change = await moved(page, before, after);
    if (status || change > kStillMean) fail(`back key on the title: status "${status}", mean difference ${change.toFixed(1)}`);
    else ok('the title\'s back key leaves the title playing');
  } finally {
    await context.close();
  }
}

/// The browser's back button: on the homes it is the app's back key (the title again), on the
/// title it leaves the page for the one before, as pages do.
async function historyCase(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true });
  try {
    const page = await openPage(context, 'history back');
    const before = `${base}/favicon.ico`;
    await page.goto(before);
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html`));
    await page.waitForTimeout(kSettleMs);
    const title = await canvasShot(page);
    const play = pagePoint(title, 1, kPlay);
    await page.touchscreen.tap(play.x, play.y);
    if (await changes(page, title, kChangedMean, kHomeTimeoutMs) < kChangedMean) throw new Error('the play button did not open the homes');
    await page.waitForTimeout(kSettleMs);  // a back key while screens fade goes nowhere
    await page.goBack();
    await page.waitForTimeout(kSettleMs);
    const back = await moved(page, title, await canvasShot(page));
    if (page.url() !== `${base}/index.html` || back > kChangedMean) {
      fail(`history back on the homes: at ${page.url()}, mean difference from the title ${back.toFixed(1)}`);
      return;
    }
    await page.goBack();
    const end = Date.now() + kHomeTimeoutMs;
    while (page.url() !== before && Date.now() < end) await page.waitForTimeout(100);
    if (page.url() !== before) fail(`history back on the title stayed at ${page.url()}`);
    else ok('history back: on the homes the title again, on the title the page before');
  } finally {
    await context.close();
  }
}

/// Two fingers side by side swipe the carousel a door's width to the left, through DevTools.
async function twoFingerSwipeCase(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true });
  try {
    const page = await openPage(context, 'two-finger swipe');
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html?scene=HomeScene&log=debug`));
    await page.waitForTimeout(1000);
    const cdp = await context.newCDPSession(page);
    const fingers = (dx) => [{ x: 560 + dx, y: 380, id: 1 }, { x: 640 + dx, y: 380, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0) });
    for (let step = 1; step <= 12; ++step) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(-25 * step) });
      await page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(2000);
    const opened = page.lines.filter((l) => l.startsWith('door tapped'));
    if (opened.length) fail(`two-finger swipe opened a door: ${opened.join('; ')}`);
    const shown = await canvasShot(page);
    const fresh = await openPage(context, 'carousel at rest');
    await loadPage(fresh, kLoadTimeoutMs, () => fresh.goto(`${base}/index.html?scene=HomeScene`));
    await fresh.waitForTimeout(1000);
    const change = await moved(page, await canvasShot(fresh), shown);
    if (change < kChangedMean) fail(`two-finger swipe did not move the carousel (mean difference ${change.toFixed(1)})`);
    else if (!opened.length) ok(`two-finger swipe moves the carousel (mean difference ${change.toFixed(1)}) and opens no door`);
  } finally {
    await context.close();
  }
}

/// A copy of the site as the next build would be: the same files under another build name.
function nextBuild(dir) {
  const copy = path.join(run.work, 'next-site');
  fs.cpSync(dir, copy, { recursive: true });
  const index = JSON.parse(fs.readFileSync(path.join(copy, 'content.json'), 'utf8'));
  const next = `${index.build}n`;
  fs.renameSync(path.join(copy, 'content', index.build), path.join(copy, 'content', next));
  fs.writeFileSync(path.join(copy, 'content.json'), JSON.stringify({ ...index, build: next }));
  const worker = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').replace(`"${index.build}"`, `"${next}"`);
  fs.writeFileSync(path.join(copy, 'sw.js'), worker);
  for (const f of ['content.json', 'sw.js']) for (const s of ['.gz', '.br']) fs.rmSync(path.join(copy, f + s), { force: true });
  return next;
}

const cachesOf = (page) => page.evaluate(() => caches.keys());

// The page speaks the browser's first language there is content for, the parents' stored choice
// before it, or the one its address asks for before both, and fetches that language's parts only.
const kLanguages = [
  { locale: 'de-DE', query: '', want: 'de' },
  { locale: 'pt-BR', query: '', want: 'pt' },
  { locale: 'ja-JP', query: '', want: 'en' },
  { locale: 'de-DE', query: '', stored: 'it', want: 'it' },
  { locale: 'de-DE', query: '?language=fr', stored: 'it', want: 'fr' },
];

/// A room as the first screen (the room waits for its part and the homes', which hold the
/// buttons every room shares) says nothing is missing and shows.
async function roomFirstCase(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, 'a room first');
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html?scene=Scene07`));
    await page.waitForTimeout(kSettleMs);
    const light = await frameLight(page, await canvasShot(page));
    if (light.lit < kLitShare) fail(`a room first: ${(light.lit * 100).toFixed(1)}% of the frame lit`);
    else ok('a room as the first screen has every file it shows');
  } finally {
    await context.close();
  }
}

async function languageCase(browser, base, c) {
  const name = `locale ${c.locale}${c.stored ? `, language=${c.stored} stored` : ''}${c.query}`;
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, locale: c.locale });
  try {
    // The page keeps its settings file in local storage too, and reads that copy first.
    if (c.stored) {
      await context.addInitScript((code) => {
        localStorage.setItem('playroom:/settings/settings.txt', `language=${code}\n`);
      }, c.stored);
    }
    const page = await openPage(context, name);
    const fetched = new Set();
    page.on('request', (request) => {
      const m = /\.([a-z]{2})\.data$/.exec(new URL(request.url()).pathname);
      if (m) fetched.add(m[1]);
    });
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html${c.query}`));
    await page.waitForFunction(() => Module.content.allReady(), null, { timeout: kLoadTimeoutMs });
    const own = await page.evaluate((code) => FS.analyzePath(`/content/lang/${code}/images-ipad/introscene/store_btn.png`).exists, c.want);
    const light = await frameLight(page, await canvasShot(page));
    const languages = [...fetched].sort().join(', ');
    if (languages !== c.want) fail(`${name}: fetched the parts of ${languages || 'no language'}, not ${c.want} alone`);
    else if (c.want !== 'en' && !own) fail(`${name}: the title's own ${c.want} pictures are not here`);
    else if (light.lit < kLitShare) fail(`${name}: ${(light.lit * 100).toFixed(1)}% of the title lit`);
    else ok(`${name}: the title in ${c.want}, only its parts fetched`);
  } finally {
    await context.close();
  }
}

async function offlineCase(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, 'offline');
    await loadPage(page, kLoadTimeoutMs, () => page.goto(`${server.base}/index.html`));
    await page.waitForFunction(() => Module.content.allReady() && navigator.serviceWorker.controller, null,
      { timeout: kLoadTimeoutMs });
    const [build] = await cachesOf(page);
    await context.setOffline(true);
    await loadPage(page, kLoadTimeoutMs, () => page.reload());
    await page.waitForTimeout(kSettleMs);
    const light = await frameLight(page, await canvasShot(page));
    if (light.lit < kLitShare) fail(`offline reload: ${(light.lit * 100).toFixed(1)}% of the title lit`);
    else ok(`offline reload plays the title from ${build} (${(light.lit * 100).toFixed(1)}% lit)`);

    const next = nextBuild(site);
    server.use(path.join(run.work, 'next-site'));
    await context.setOffline(false);
    await loadPage(page, kLoadTimeoutMs, () => page.reload());
    // The new worker takes over a moment later and the page reloads into the new build.
    let names = [];
    for (const end = Date.now() + kLoadTimeoutMs; Date.now() < end; await page.waitForTimeout(250)) {
      names = await cachesOf(page).catch(() => names);  // the page may be reloading
      if (names.length === 1 && names[0] === `playroom-${next}`) break;
    }
    if (names.length !== 1 || names[0] !== `playroom-${next}`) fail(`a new build was not taken: caches ${names.join(', ')}`);
    else ok(`a new build is taken on the next load with a network (${names[0]})`);
  } finally {
    await context.close();
  }
}

await run.inPlainBrowser(site, modules, async (browser, server) => {
  for (const v of kViewports) await viewportCase(browser, server.base, v);
  await stretchCase(browser, server.base);
  await backKeyCase(browser, server.base);
  await historyCase(browser, server.base);
  await twoFingerSwipeCase(browser, server.base);
  await roomFirstCase(browser, server.base);
  for (const c of kLanguages) await languageCase(browser, server.base, c);
  await offlineCase(browser, server);
});
