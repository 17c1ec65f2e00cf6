// The content pack in parts (pack-site): content.json names them per picture set, one part per
// group of screens, and beside each part one per language with the files that language has its
// own of. start(set, language) fetches them in order, the title's first, and writes each one's
// files under /content as it arrives; the languages' parts wait until the app has said which
// language it speaks (start's, or the first asked for). A screen whose parts have not arrived yet
// waits (WebMain), and its parts are then fetched at once, beside the others; a screen asked for
// in another language makes that language the one fetched from then on. Each part is also kept
// in the build's cache, which the service worker (sw.js) plays from offline.
Module.content = (function () {
  let parts = [];
  let language = '';  // until the app says
  let spoken;
  const languageKnown = new Promise((resolve) => { spoken = resolve; });
  const arrived = new Set();
  const started = new Map();  // url -> its promise
  let failure = '';
  let cacheName = '';
  const kRetryMs = 3000;
  const kShared = 2;  // the title's part and the homes': every screen after them needs them

  function partOf(screen) { return parts.find((p) => p.screens.includes(screen)); }

  // The parts a screen of `part` needs in `code`: those of the groups loaded before it up to the
  // homes (their shared files: the gate, the rest screen, the buttons every room has), its own,
  // and each one's in that language if it has one.
  function needed(part, code) {
    const at = parts.indexOf(part);
    const list = parts.slice(0, Math.min(at, kShared)).concat([part]);
    return list.flatMap((p) => (p.languages[code] ? [p, p.languages[code]] : [p]));
  }

  function write(part, bytes) {
    // Each entry is [path, start, end] (Emscripten's minifier cannot take it apart in the loop).
    for (const entry of part.files) {
      const file = '/content/' + entry[0];
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      FS.writeFile(file, bytes.subarray(entry[1], entry[2]));
    }
  }

  async function fetchPart(part) {
    const response = await fetch(part.url);
    if (!response.ok) throw new Error(part.url + ': ' + response.status);
    const bytes = new Uint8Array(part.size);
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (part.received + value.length > part.size) throw new Error(part.url + ': longer than the build says');
      bytes.set(value, part.received);
      part.received += value.length;
    }
    if (part.received !== part.size) throw new Error(part.url + ': ' + part.received + ' of ' + part.size + ' bytes');
    write(part, bytes);
    arrived.add(part.url);
    if (cacheName && self.caches) {
      caches.open(cacheName).then((cache) => cache.put(part.url, new Response(bytes, {
        headers: { 'Content-Type': 'application/octet-stream' } }))).catch((e) => console.warn('playroom: not kept offline: ' + e));
    }
  }

  function load(part) {
    // A part that failed is tried again when a screen asks for it, a few seconds later.
    if (!started.has(part.url) && !(part.failedAt > performance.now() - kRetryMs)) {
      part.received = 0;
      started.set(part.url, fetchPart(part).catch((error) => {
        failure = String(error.message || error);
        console.warn('playroom: content not loaded: ' + failure);
        part.failedAt = performance.now();
        started.delete(part.url);
      }));
    }
    return started.get(part.url);
  }

  function ready(list) { return list.every((p) => arrived.has(p.url)); }

  function speak(code) {
    if (!code) return;
    language = code;
    spoken();
  }

  return {
    /// Fetches content.json, then every part of `set` in order, each with its part in the
    /// language asked for last (`code`, or the first one asked for when that is '').
    start: async function (set, code) {
      speak(code);
      try {
        const response = await fetch('content.json');
        if (!response.ok) throw new Error('content.json: ' + response.status);
        const build = await response.json();
        cacheName = 'playroom-' + build.build;  // as sw.js names it
        const urlOf = (p) => Object.assign({}, p, { url: 'content/' + build.build + '/' + p.file });
        parts = (build.sets[set] || []).map((p) => {
          const languages = {};
          // (No destructuring in loops: Emscripten's minifier cannot take it.)
          Object.keys(p.languages || {}).forEach((c) => { languages[c] = urlOf(p.languages[c]); });
          return Object.assign(urlOf(p), { languages });
        });
        if (!parts.length) throw new Error('content.json has no picture set ' + set);
      } catch (error) {
        failure = String(error.message || error);
        console.warn('playroom: content not loaded: ' + failure);
        return;
      }
      for (const part of parts) {
        await load(part);
        await languageKnown;
        for (const p of needed(part, language)) await load(p);
      }
      failure = parts.every((p) => ready(needed(p, language))) ? '' : failure;
    },
    /// Whether the files of `screen` in `code` are here (screens of no part always are).
    readyFor: function (screen, code) {
      speak(code);
      const part = partOf(screen);
      if (parts.length && !part) return true;
      return !!part && ready(needed(part, code));
    },
    /// Whether every part is here in `code` (by default the language fetched now, if any).
    allReady: function (code) {
      speak(code);
      return !!language && parts.length > 0 && parts.every((p) => ready(needed(p, language)));
    },
    /// Fetches the parts of `screen` in `code` now; returns their share arrived (0 to 1).
    hurry: function (screen, code) {
      speak(code);
      const part = partOf(screen);
      if (!part) return parts.length ? 1 : 0;
      const list = needed(part, code);
      list.forEach(load);
      if (ready(list)) return 1;
      const size = list.reduce((n, p) => n + p.size, 0);
      const received = list.reduce((n, p) => n + (arrived.has(p.url) ? p.size : p.received || 0), 0);
      return received / Math.max(1, size);
    },
    /// The last failure to load, or ''.
    failure: function () { return failure; },
  };
})();
