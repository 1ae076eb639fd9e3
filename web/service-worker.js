// Keeps a copy of the page's own files, so that after one visit the game plays
// without the network. Each of them is asked of the network first, so that a new
// build reaches the player at once, and the copy answers when the network does not.
// Anything else (a recording or a key script served beside the page) goes to the
// network alone.
'use strict';

const cacheName = 'ringmote-page';
const pageFiles = ['index.html', 'page.js', 'page.css', 'storage.js', 'title.js', 'ringmote.js', 'ringmote.wasm', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];

// The page file a request asks for ('' is the folder, which is index.html), or undefined.
function pageFileOf(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return undefined;
  }
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return pageFiles.includes(name) ? name : undefined;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const name = pageFileOf(event.request);
  if (name === undefined) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(event.request);
      if (response.ok) event.waitUntil(cache.put(name, response.clone()));
      return response;
    } catch (offline) {
      const kept = await cache.match(name);
      if (kept) return kept;
      throw offline;
    }
  })());
});
