// The sound setting in the real page: switched off and on again with the title's music button,
// as a child or parent taps it, it must come back after a reload of the page (the same browser
// profile), also when the reload follows the tap at once, and from a file earlier pages stored
// with no permissions. The button's state is read from the canvas, against the native
// screenshots of the title with sound on and off.
//
//   node sound_setting_test.mjs --site DIR --playroom BIN --content DIR --modules DIR
import fs from 'node:fs';
import path from 'node:path';
import { TestRun, loadPage, pictureDifference, runNative, takeOptions } from './browser.mjs';

// The title's music button: 90 by 90 points from (10, 10) at the bottom left; the frame is the
// 1024 by 768 design, so points are the canvas's pixels (y up in scripts, down on the page).
const kButton = { x: 10, y: 768 - 100, width: 90, height: 90 };
const kTap = { x: kButton.x + kButton.width / 2, y: kButton.y + kButton.height / 2 };
const kAlikeMean = 6;       // of 255, per channel, over the button
const kUnlikeMean = 20;     // the native pictures of the two states differ more than this
const kLoadTimeoutMs = 60000;
const kShowTimeoutMs = 5000;
const kStoreTimeoutMs = 10000;
const kSettingsFile = '/settings/settings.txt';

const { site, playroom, content, modules } = takeOptions(process.argv.slice(2));
const run = new TestRun('playroom-web-sound-');
const fail = (message) => run.fail(message);

/// The native title with sound on, then off after a tap on the music button.
function nativeTitles() {
  const text = `wait 1\nscreenshot on.png\ntap ${kTap.x} ${768 - kTap.y}\nwait 1\nscreenshot off.png\n`;
  runNative({ playroom, content, dir: run.work, text, seed: 1 });
  const picture = (name) => fs.readFileSync(path.join(run.work, name));
  return { on: picture('on.png'), off: picture('off.png') };
}

/// The page, told when the app drew its first frame; the settings' log lines count as failures.
async function openPage(context) {
  const page = await context.newPage();
  page.on('console', (message) => {
    const line = message.text();
    if (line.startsWith('playroom: first frame')) page.firstFrame?.();
    if (line.startsWith('settings:')) fail(`the page says: ${line}`);
  });
  page.on('pageerror', (error) => fail(`page error: ${error.message}`));
  return page;
}


/// Waits until the music button on the canvas shows `state` ('on' or 'off'); says how near the
/// canvas came to each state, or null (a failure) if it never showed `state`.
async function buttonShows(page, titles, state) {
  const end = Date.now() + kShowTimeoutMs;
  let to;
  do {
    const shot = await page.locator('#canvas').screenshot();
    to = {};
    for (const s of ['on', 'off']) {
      const seen = await pictureDifference(page, titles[s], shot, kButton);
      if (seen.size) throw new Error(`the canvas is not the native frame's size: ${seen.size}`);
      to[s] = seen.mean;
    }
    if (to[state] <= kAlikeMean) return `mean difference ${to.on.toFixed(1)} to on, ${to.off.toFixed(1)} to off`;
  } while (Date.now() < end);
  fail(`the music button does not show ${state}: mean difference ${to.on.toFixed(1)} to on, ${to.off.toFixed(1)} to off`);
  return null;
}

/// The settings file as the browser's storage holds it ('' while there is none).
function storedSettings(page) {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/settings');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve('');
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      };
      get.onerror = () => reject(get.error);
    };
  }), kSettingsFile);
}

/// Puts `text` in the browser's storage as the settings file, with `mode` (type and permissions),
/// as earlier pages stored it: in IndexedDB only, with no copy in local storage.
function storeSettingsFile(page, text, mode) {
  return page.evaluate(([file, text, mode]) => new Promise((resolve, reject) => {
    localStorage.removeItem('playroom:' + file);
    const request = indexedDB.open('/settings');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const put = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
        .put({ timestamp: new Date(), mode, contents: new TextEncoder().encode(text) }, file);
      put.onsuccess = () => {
        db.close();
        resolve();
      };
      put.onerror = () => reject(put.error);
    };
  }), [kSettingsFile, text, mode]);
}

/// Waits until the browser's storage holds `sound_on=VALUE`.
async function stored(page, on) {
  const line = `sound_on=${on}`;
  const end = Date.now() + kStoreTimeoutMs;
  while (Date.now() < end) {
    if ((await storedSettings(page)).split('\n').includes(line)) return;
    await page.waitForTimeout(20);
  }
  throw new Error(`the browser's storage never held ${line}`);
}

/// Taps the music button and reloads the page: once the save is stored, or in the very frame the
/// page's own file takes the change, sooner than any hand could reach for the reload and before
/// the browser's storage could have caught up by itself.
async function tapAndReload(page, { waitForStore, on }) {
  await page.mouse.click(kTap.x, kTap.y);
  if (waitForStore) {
    await stored(page, on);
    await loadPage(page, kLoadTimeoutMs, () => page.reload());
  } else {
    await loadPage(page, kLoadTimeoutMs, () => page.evaluate(([file, line]) => {
      const reloadOnceSaved = () => {
        let text = '';
        try {
          text = FS.readFile(file, { encoding: 'utf8' });
        } catch (e) {}
        if (text.split('\n').includes(line)) location.reload();
        else requestAnimationFrame(reloadOnceSaved);
      };
      reloadOnceSaved();
    }, [kSettingsFile, `sound_on=${on}`]));
  }
}

const titles = nativeTitles();
await run.inBrowser(site, modules, async (context, base) => {
  const page = await openPage(context);
  const apart = await pictureDifference(page, titles.on, titles.off, kButton);
  if (!(apart.mean > kUnlikeMean)) throw new Error(`the native title shows no music button at ${JSON.stringify(kButton)}`);
  await loadPage(page, kLoadTimeoutMs, () => page.goto(`${base}/index.html`));
  const fresh = await buttonShows(page, titles, 'on');
  if (fresh) console.log(`ok a new profile starts with sound on (${fresh})`);
  for (const waitForStore of [true, false]) {
    const how = waitForStore ? 'once stored' : 'at once';
    for (const state of ['off', 'on']) {
      await tapAndReload(page, { waitForStore, on: state === 'on' });
      const seen = await buttonShows(page, titles, state);
      if (seen) console.log(`ok sound ${state} after a reload ${how} (${seen})`);
    }
  }
  // As earlier pages stored it: a regular file without any permissions.
  await storeSettingsFile(page, 'sound_on=false\n', 0o100000);
  await loadPage(page, kLoadTimeoutMs, () => page.reload());
  const rescued = await buttonShows(page, titles, 'off');
  if (rescued) console.log(`ok sound off from a file stored with no permissions (${rescued})`);
});
