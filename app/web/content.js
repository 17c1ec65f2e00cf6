// The content pack in parts (pack-site): content.json names them per picture set, one part per
// group of screens; start(set) fetches them in order, the title's first, and writes each part's
// files under /content as it arrives. A screen whose part has not arrived yet waits (WebMain),
// and its part is then fetched at once, beside the others. Each part is also kept in the build's
// cache, which the service worker (sw.js) plays from offline.
Module.content = (function () {
  let parts = [];
  const arrived = new Set();
  const started = new Map();  // part name -> its promise
  let failure = '';
  let cacheName = '';
  const kRetryMs = 3000;

  function partOf(screen) { return parts.find((p) => p.screens.includes(screen)); }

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
    arrived.add(part.name);
    if (cacheName && self.caches) {
      caches.open(cacheName).then((cache) => cache.put(part.url, new Response(bytes, {
        headers: { 'Content-Type': 'application/octet-stream' } }))).catch((e) => console.warn('playroom: not kept offline: ' + e));
    }
  }

  function load(part) {
    // A part that failed is tried again when a screen asks for it, a few seconds later.
    if (!started.has(part.name) && !(part.failedAt > performance.now() - kRetryMs)) {
      part.received = 0;
      started.set(part.name, fetchPart(part).catch((error) => {
        failure = String(error.message || error);
        console.warn('playroom: content not loaded: ' + failure);
        part.failedAt = performance.now();
        started.delete(part.name);
      }));
    }
    return started.get(part.name);
  }

  return {
    /// Fetches content.json, then every part of `set` in order.
    start: async function (set) {
      try {
        const response = await fetch('content.json');
        if (!response.ok) throw new Error('content.json: ' + response.status);
        const build = await response.json();
        cacheName = 'playroom-' + build.build;  // as sw.js names it
        parts = (build.sets[set] || []).map((p) => Object.assign({}, p, { url: 'content/' + build.build + '/' + p.file }));
        if (!parts.length) throw new Error('content.json has no picture set ' + set);
      } catch (error) {
        failure = String(error.message || error);
        console.warn('playroom: content not loaded: ' + failure);
        return;
      }
      for (const part of parts) await load(part);
      failure = parts.every((p) => arrived.has(p.name)) ? '' : failure;
    },
    /// Whether the files of `screen` are here (screens of no part always are).
    readyFor: function (screen) {
      const part = partOf(screen);
      if (parts.length && !part) return true;
      return !!part && arrived.has(part.name);
    },
    /// Whether every part is here.
    allReady: function () { return parts.length > 0 && parts.every((p) => arrived.has(p.name)); },
    /// Fetches the part of `screen` now; returns its share arrived (0 to 1).
    hurry: function (screen) {
      const part = partOf(screen);
      if (!part) return parts.length ? 1 : 0;
      load(part);
      return arrived.has(part.name) ? 1 : (part.received || 0) / Math.max(1, part.size);
    },
    /// The last failure to load, or ''.
    failure: function () { return failure; },
  };
})();
