// Keeps the page's files, so that over http(s) the page opens and computes
// offline too. Requests for anything else are not answered from here.
const cacheName = 'vardolen-1';
const files = ['./', 'index.html', 'app.js', 'style.css', 'vardolen-core.js', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache first, the network only for what is
// not kept (a newer copy is fetched when the cache is renewed).
self.addEventListener('fetch', (event) => {
  if (new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((kept) => kept || fetch(event.request)));
});
