// The page's service worker: every file of the page is kept in a cache named after the build, so
// that a tablet that loaded the page once plays without a network. The page itself, content.json
// and sw.js are asked of the network first (the cache serves them offline), so that a new build
// is seen on the next load with a network; it then installs beside the old one, takes over, drops
// the old build's cache, and the page reloads into it.
const BUILD = '@BUILD@';
const SHELL = '@SHELL_FILES@';
const CACHE = 'playroom-' + BUILD;

self.addEventListener('install', (event) => {
  // The page has just loaded these: the browser's cache has them, and the host is only asked
  // whether they changed.
  const requests = SHELL.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('playroom-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function networkFirst(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error()));
}

function cacheFirst(request) {
  return caches.open(CACHE).then((cache) => cache.match(request).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone());
    return response;
  })));
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  const fresh = event.request.mode === 'navigate' || name === 'content.json' || name === 'sw.js';
  event.respondWith(fresh ? networkFirst(event.request) : cacheFirst(event.request));
});
