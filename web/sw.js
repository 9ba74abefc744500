// Offline after the first visit. Nothing is fetched twice: what the page fetches once this
// worker is in charge is kept as it passes; when the page has a language's content it lists
// those files (the device's language first, then the other) and what is not kept yet comes
// from the browser's own cache where it can. A new build has a new cache name: it replaces the
// old one on the next visit.
const CACHE = 'alphabet-v1';

self.addEventListener('install', (e) => { e.waitUntil(self.skipWaiting()); });

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function keep(request, res) {
  if (res.ok && res.status === 200 && new URL(request.url || request, self.location.href).origin === self.location.origin) {
    const copy = res.clone();
    return caches.open(CACHE).then((c) => c.put(request, copy)).then(() => res, () => res);
  }
  return Promise.resolve(res);
}

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, {ignoreSearch: true}).then((hit) => hit || fetch(e.request).then((res) => keep(e.request, res))));
});

self.addEventListener('message', (e) => {
  const files = e.data && Array.isArray(e.data.keep) ? e.data.keep.filter((f) => typeof f === 'string') : [];
  if (!files.length) return;
  e.waitUntil(caches.open(CACHE).then(async (c) => {
    let kept = 0;
    for (const f of files) {
      const url = new URL(f, self.location.href);
      if (url.origin !== self.location.origin) continue;
      if (!(await c.match(url, {ignoreSearch: true}))) {
        try { await keep(url.href, await fetch(url.href, {cache: 'force-cache'})); } catch (err) { continue; }
      }
      kept++;
    }
    if (e.source) e.source.postMessage({kept, tag: e.data.tag});
  }));
});
