// Keeps the game's files so that after the first visit it starts and plays offline. The cache is named
// after this build; a new build's worker fills its own cache and drops the old ones.
const CACHE = 'belladora-@BUILD@';
const FILES = ['./', 'index.html', 'page.js', 'screen.js', 'page.css', 'manifest.webmanifest', 'icon.svg',
               'belladora.js', 'belladora.wasm', 'belladora.data'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('belladora-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache first (query strings such as ?trace=1 ignored); anything else
// from the network.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(cache =>
    cache.match(request, {ignoreSearch: true}).then(hit => hit || fetch(request))));
});
