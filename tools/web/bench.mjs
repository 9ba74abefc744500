// The browser page's figures, side by side with a reference page that draws one picture, in
// headless Chromium through CDP: bytes before the first frame, time to the first frame on an
// emulated "Good 3G" link and unthrottled, bytes of each language's whole content, a first visit
// over a link paced to 1.5 Mbit/s by the page's server (time to the device language's menu and to
// its offline copy), memory of all Chromium's processes (and of the renderer) after a tour of
// every scene, and frames a second in each game.
//
//   node tools/web/bench.mjs SITE    (tools/web/bench.sh builds the page and runs this)
import { createRequire } from 'node:module';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(process.env.ALPHABET_NPM + '/package.json');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2]);
const here = path.dirname(new URL(import.meta.url).pathname);
const exe = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
// DevTools' "Good 3G": 1.5 Mbit/s down, 750 kbit/s up, 40 ms.
const GOOD_3G = {offline: false, latency: 40, downloadThroughput: 1.5e6 / 8, uploadThroughput: 750e3 / 8};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The reference: a page that decodes one of the app's backgrounds and draws it over the screen.
const refDir = fs.mkdtempSync(path.join(os.tmpdir(), 'alphabet-bench-'));
const refPicture = path.join(site, '../../content/Pictures/UI/bg_menu.png');
fs.copyFileSync(fs.existsSync(refPicture) ? refPicture : path.join(here, '../../content/Pictures/UI/bg_menu.png'),
                path.join(refDir, 'picture.png'));
fs.writeFileSync(path.join(refDir, 'alphabet.html'), `<!doctype html>
<html><head><meta name="viewport" content="width=device-width"><style>html,body{margin:0;height:100%;background:#000}
canvas{width:100vw;height:100vh;display:block}</style></head><body><canvas id="c"></canvas><script>
(async () => {
  const c = document.getElementById('c');
  c.width = innerWidth; c.height = innerHeight;
  const img = await createImageBitmap(await (await fetch('picture.png')).blob());
  c.getContext('2d').drawImage(img, 0, 0, c.width, c.height);
  requestAnimationFrame(() => console.log('FIRST_FRAME'));
})();
</script></body></html>`);

function serve(dir, port, ...options) {
  return spawn('python3', [path.join(here, 'serve.py'), dir, String(port), ...options], {stdio: 'ignore'});
}
const appPort = 8900 + Math.floor(Math.random() * 50), refPort = appPort + 50, pacedPort = appPort + 100;
const PACE = 1.5e6;  // bits a second: a common 3G link, all responses sharing it
const servers = [serve(site, appPort), serve(refDir, refPort), serve(site, pacedPort, '--pace', String(PACE))];
await sleep(700);
const pages = {app: `http://127.0.0.1:${appPort}/alphabet.html`, reference: `http://127.0.0.1:${refPort}/alphabet.html`};

// Bytes on the wire (compressed, headers included) by request, as CDP reports them.
function wire(cdp) {
  const bytes = new Map(), urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.dataReceived', (e) => bytes.set(e.requestId, (bytes.get(e.requestId) || 0) + e.encodedDataLength));
  cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, Math.max(bytes.get(e.requestId) || 0, e.encodedDataLength)));
  return {
    total: () => [...bytes.values()].reduce((a, b) => a + b, 0),
    of: (re) => [...bytes].filter(([id]) => re.test(urls.get(id) || '')).reduce((a, [, b]) => a + b, 0),
  };
}

async function openPage(browser, url, conditions, locale = 'en-US') {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}, hasTouch: true, isMobile: true,
                                            deviceScaleFactor: 1, locale, serviceWorkers: 'block'});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  const net = wire(cdp);
  const log = [], trace = [];
  let first = null;
  page.on('console', (m) => {
    const t = m.text();
    if (t.startsWith('TRACE ')) trace.push(JSON.parse(t.slice(6)));
    else log.push(t);
    if (t.startsWith('FIRST_FRAME') && !first) first = {ms: Date.now() - started, bytes: net.total()};
  });
  const started = Date.now();
  await page.goto(url);
  const end = Date.now() + 180000;
  while (!first && Date.now() < end) await sleep(20);
  return {context, page, net, log, trace, first: () => first};
}

// Proportional and resident memory of the browser's processes (this script's Chromium
// descendants: one browser runs at a time), all and the renderers only, in MB.
function memory() {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const ppid = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1];
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(pid);
    } catch (e) {}
  }
  const all = [];
  const walk = (pid) => { all.push(pid); for (const c of children.get(pid) || []) walk(c); };
  for (const c of children.get(String(process.pid)) || []) walk(c);
  const sum = {pss: 0, rss: 0, rendererPss: 0, rendererRss: 0, byType: {}};
  for (const pid of all) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes('chrom')) continue;  // the servers
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (key) => Number((new RegExp('^' + key + ':\\s+(\\d+)', 'm').exec(rollup) || [0, 0])[1]) / 1024;
      const renderer = cmdline.includes('--type=renderer');
      const type = (/--type=([\w-]+)/.exec(cmdline) || [0, 'browser'])[1];
      const sub = (/--utility-sub-type=([\w.-]+)/.exec(cmdline) || [0, ''])[1].split('.').pop();
      const key = sub ? type + ' ' + sub : type;
      sum.byType[key] = (sum.byType[key] || 0) + kb('Pss');
      sum.pss += kb('Pss');
      sum.rss += kb('Rss');
      if (renderer) { sum.rendererPss += kb('Pss'); sum.rendererRss += kb('Rss'); }
    } catch (e) {}
  }
  return sum;
}

async function withBrowser(f) {
  const browser = await chromium.launch({executablePath: exe, args});
  try { return await f(browser); } finally { await browser.close(); }
}

// Frames the page shows in a second, counted over two.
async function fps(page) {
  return page.evaluate(() => new Promise((done) => {
    let n = 0;
    const start = performance.now();
    const tick = (t) => { n++; if (t - start < 2000) requestAnimationFrame(tick); else done(n * 1000 / (t - start)); };
    requestAnimationFrame(tick);
  }));
}

// Every scene by touch: both languages' menus, boards and letter pages, and every game; from a
// Russian device, whose menu offers the other language.
async function tour(p) {
  const dump = async (name) => JSON.parse(await p.page.evaluate((n) =>
      Module.UTF8ToString(Module._alphabet_dump(Module.allocateUTF8(n))), name));
  const current = () => p.trace.filter((e) => e.ev === 'scene').at(-1)?.name;
  const tap = async (name) => {
    const d = await dump(name);
    if (d) await p.page.touchscreen.tap(d.screen[0], 720 - d.screen[1]);
    return d !== null;
  };
  const until = async (pred, ms = 20000) => { const end = Date.now() + ms; while (!pred() && Date.now() < end) await sleep(50); };
  const go = async (name, scene) => { await tap(name); await until(() => current() === scene); await sleep(1800); };
  const frames = {};
  await until(() => /Mainmenu$/.test(current() || ''));
  await sleep(1000);
  for (const lang of ['ru', 'en']) {
    if (current() !== lang + 'Mainmenu') await go('lang_' + lang, lang + 'Mainmenu');
    await go('item1', lang + 'Alphabet');
    await go('card_2', lang + 'Letter');
    await go('home', lang + 'Alphabet');
    await go('home', lang + 'Mainmenu');
    for (const [item, game] of [['item2', 'Puzzle'], ['item3', 'Words'], ['item4', 'Balloons']]) {
      await go(item, game);
      frames[game] = Math.min(frames[game] ?? Infinity, await fps(p.page));
      await go('home', lang + 'Mainmenu');
    }
  }
  await sleep(2000);
  return {frames, visited: [...new Set(p.trace.filter((e) => e.ev === 'scene').map((e) => e.name))]};
}

const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
const kb = (b) => Math.round(b / 1e3) + ' kB';
const rows = [];
const row = (what, app, ref) => rows.push([what, app, ref ?? '']);

const results = {};
for (const [name, url] of Object.entries(pages)) {
  results[name] = {};
  await withBrowser(async (browser) => {
    const p = await openPage(browser, url, null);
    results[name].fast = p.first();
    await p.context.close();
  });
  await withBrowser(async (browser) => {
    const p = await openPage(browser, url, GOOD_3G);
    results[name].slow = p.first();
    await p.context.close();
  });
}
// A first visit over the paced link, with the service worker: from navigation to the device
// language's menu, and to the moment the page has that language kept for offline.
results.app.paced = {};
for (const [locale, lang] of [['en-US', 'en'], ['ru-RU', 'ru']]) {
  await withBrowser(async (browser) => {
    const context = await browser.newContext({viewport: {width: 1280, height: 720}, hasTouch: true, isMobile: true,
                                              deviceScaleFactor: 1, locale, serviceWorkers: 'allow'});
    const page = await context.newPage();
    const seen = {};
    const started = Date.now();
    page.on('console', (m) => {
      const t = m.text();
      if (t.startsWith('TRACE ') && JSON.parse(t.slice(6)).name === lang + 'Mainmenu') seen.menu ??= Date.now() - started;
      if (t.startsWith('OFFLINE_READY ' + lang)) seen.offline ??= Date.now() - started;
      if (t.startsWith('[error]')) seen.errors = (seen.errors || 0) + 1;
    });
    await page.goto(`http://127.0.0.1:${pacedPort}/alphabet.html`);
    const end = Date.now() + 180000;
    while (!(seen.menu && seen.offline) && Date.now() < end) await sleep(50);
    results.app.paced[lang] = seen;
    await context.close();
  });
}
// The app's whole content and its tour, unthrottled; the reference page's memory once drawn.
await withBrowser(async (browser) => {
  const p = await openPage(browser, pages.app, null, 'ru-RU');
  const end = Date.now() + 120000;
  while (!p.log.some((t) => t.startsWith('ALL_PACKS')) && Date.now() < end) await sleep(50);
  const index = JSON.parse(fs.readFileSync(path.join(site, 'packs/index.json'), 'utf8'));
  results.app.languages = {};
  for (const lang of index.langs) {
    const re = new RegExp(`/packs/(index\\.json|start\\.|shared\\.|fonts\\.|${lang}\\.|${lang}-play\\.)`);
    results.app.languages[lang] = p.net.of(re) + p.net.of(/alphabet\.(html|js|wasm)$/);
  }
  results.app.tour = await tour(p);
  results.app.memory = memory();
  results.app.stats = await p.page.evaluate(() => Module.abcMediaStats());
  await p.context.close();
});
await withBrowser(async (browser) => {
  const p = await openPage(browser, pages.reference, null);
  await sleep(3000);
  results.reference.memory = memory();
  await p.context.close();
});
servers.forEach((s) => s.kill());
fs.rmSync(refDir, {recursive: true, force: true});

const a = results.app, r = results.reference;
row('bytes before the first frame', kb(a.fast.bytes), kb(r.fast.bytes));
row('first frame, unthrottled', a.fast.ms + ' ms', r.fast.ms + ' ms');
row('first frame, Good 3G (1.5 Mbit/s, 40 ms)', a.slow.ms + ' ms', r.slow.ms + ' ms');
for (const [lang, bytes] of Object.entries(a.languages)) row(`one language's whole content (${lang}, with the page and font)`, mb(bytes));
const secs = (ms) => (ms ? (ms / 1000).toFixed(1) + ' s' : 'never');
// What the offline copy of a language holds, as the server sends it (compressed where it can):
// the page, its worker, manifest and icons, the index and the language's packs with the shared ones.
const offlineBytes = (lang) => {
  const index = JSON.parse(fs.readFileSync(path.join(site, 'packs/index.json'), 'utf8'));
  const files = ['alphabet.html', 'alphabet.js', 'alphabet.wasm', 'sw.js', 'manifest.webmanifest', 'icon-192.png',
                 'icon-512.png', 'apple-touch-icon.png', 'packs/index.json',
                 ...['start', 'shared', 'fonts', lang, lang + '-play'].filter((p) => index.packs[p]).map((p) => 'packs/' + index.packs[p].file)];
  return files.reduce((n, f) => n + fs.statSync(path.join(site, fs.existsSync(path.join(site, f + '.gz')) ? f + '.gz' : f)).size, 0);
};
for (const [lang, p] of Object.entries(a.paced)) {
  const link = offlineBytes(lang) * 8 / PACE * 1000;
  row(`first visit at 1.5 Mbit/s: the menu (${lang} device)`, secs(p.menu));
  row(`first visit at 1.5 Mbit/s: offline with ${lang} (its ${mb(offlineBytes(lang))} take ${secs(link)})`,
      secs(p.offline) + (p.offline ? ` (${(p.offline / link).toFixed(2)}x)` : ''));
  if (p.errors) row(`first visit at 1.5 Mbit/s: app errors (${lang} device)`, String(p.errors));
}
row('memory after the tour, all processes (PSS)', a.memory.pss.toFixed(0) + ' MB', r.memory.pss.toFixed(0) + ' MB');
row('memory after the tour, renderer (PSS)', a.memory.rendererPss.toFixed(0) + ' MB', r.memory.rendererPss.toFixed(0) + ' MB');
row('memory after the tour, all processes (RSS)', a.memory.rss.toFixed(0) + ' MB', r.memory.rss.toFixed(0) + ' MB');
row('memory after the tour, renderer (RSS)', a.memory.rendererRss.toFixed(0) + ' MB', r.memory.rendererRss.toFixed(0) + ' MB');
const types = new Set([...Object.keys(a.memory.byType), ...Object.keys(r.memory.byType)]);
for (const t of [...types].sort()) {
  row(`  PSS of ${t}`, (a.memory.byType[t] || 0).toFixed(0) + ' MB', (r.memory.byType[t] || 0).toFixed(0) + ' MB');
}
row('pictures decoded after the tour', `${a.stats.bitmaps} (${(a.stats.pixels * 4 / 1e6).toFixed(0)} MB RGBA)`);
for (const [game, f] of Object.entries(a.tour.frames)) row(`frames a second, ${game} (the lower language)`, f.toFixed(1));
row('scenes toured', a.tour.visited.join(' '));

const width = Math.max(...rows.map((x) => x[0].length));
console.log(`${'figure'.padEnd(width)}  ${'app'.padEnd(14)}  reference page`);
for (const [what, app, ref] of rows) console.log(`${what.padEnd(width)}  ${String(app).padEnd(14)}  ${ref}`);
console.log(`memory ratio (all processes, PSS): ${(a.memory.pss / r.memory.pss).toFixed(2)}; ` +
            `(RSS): ${(a.memory.rss / r.memory.rss).toFixed(2)}`);
