// End to end in a real browser with a touch screen: the page loads its first pack and shows the
// splash before the other language's packs are fetched, every activity plays by touch (the
// reading game on a phone's screen too), the page is installable, what the child did is kept in
// the page's storage, a letter is written stroke by stroke by touch and the album opens by touch;
// after one visit the page plays offline with sound, and offline a parent on an English device
// opens the parent area through its gate, sees the report, chooses Russian, and after a reload
// the app starts in Russian; a first visit over a link paced to 1.5 Mbit/s reaches the menu,
// plays, is offline once English is in and plays offline, with no error; packs cut short,
// garbled or refused are fetched again after pauses, never used damaged, and the page recovers
// when the server does; a scene whose pack is late waits behind the indicator; on a phone's and
// a tablet's screen the margins beside the canvas show only the background, and held upright
// the screen asks to be turned while the app waits beneath.
import { createRequire } from 'node:module';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(process.env.ALPHABET_NPM + '/package.json');
const { chromium } = require('playwright-core');

const site = process.argv[2];
const shots = process.argv[3] || '/tmp';
const port = 8200 + Math.floor(Math.random() * 700);
const here = path.dirname(new URL(import.meta.url).pathname);
let failures = 0;

function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures++;
  return ok;
}

async function waitFor(pred, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await pred()) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  return check(false, 'in time: ' + what);
}

// Served as a static server would, compressed where the browser accepts it.
const servedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'alphabet-served-'));
const served = path.join(servedDir, 'requests.txt');
const server = spawn('python3', [path.join(here, '../../tools/web/serve.py'), site, String(port), served], {stdio: 'ignore'});
const servedPaths = () => (fs.existsSync(served) ? fs.readFileSync(served, 'utf8') : '').split('\n').filter(Boolean)
  .map((l) => l.split(' ')[0]);
await new Promise((r) => setTimeout(r, 600));
const url = `http://127.0.0.1:${port}/alphabet.html`;

// One page of the app and what it said on its console.
class App {
  constructor(context, page, width, height) {
    Object.assign(this, {context, page, width, height});
    this.log = [];  // console lines other than the trace, in order
    this.trace = [];
    page.on('console', (m) => {
      const t = m.text();
      if (t.startsWith('TRACE ')) this.trace.push(JSON.parse(t.slice(6)));
      else this.log.push(t);
    });
  }

  static options(width, height, serviceWorkers) {
    return {viewport: {width, height}, hasTouch: true, isMobile: true, deviceScaleFactor: 1, locale: 'en-US',
            serviceWorkers};
  }

  static async open(browser, {width = 1280, height = 720, serviceWorkers = 'allow'} = {}) {
    const context = await browser.newContext(App.options(width, height, serviceWorkers));
    return new App(context, await context.newPage(), width, height);
  }

  // In a profile of its own rather than a private window: one a child's parent could install from.
  static async openProfile(dir) {
    const context = await chromium.launchPersistentContext(dir, {executablePath: exe, args, ...App.options(1280, 720, 'allow')});
    return new App(context, context.pages()[0] || await context.newPage(), 1280, 720);
  }

  said(prefix) { return this.log.find((t) => t.startsWith(prefix)); }
  scene(name) { return this.trace.some((e) => e.ev === 'scene' && e.name === name); }
  current() { return this.trace.filter((e) => e.ev === 'scene').at(-1)?.name; }
  visits(name) { return this.trace.filter((e) => e.ev === 'scene' && e.name === name).length; }
  soundSince(mark, clip) { return this.trace.slice(mark).some((e) => e.ev === 'sound' && (!clip || e.clip === clip)); }
  async dump(name) {
    return JSON.parse(await this.page.evaluate((n) => Module.UTF8ToString ?
        Module.UTF8ToString(Module._alphabet_dump(Module.allocateUTF8(n))) : 'null', name));
  }
  // Screen pixels of the app (origin bottom-left) to page pixels.
  toPage(s) { return {x: s[0], y: this.height - s[1]}; }
  // Sounds the page really started (a clip it could not decode starts none).
  async played() { return this.page.evaluate(() => Module.abcMediaStats().played); }

  async tap(name) {
    const d = await this.dump(name);
    if (!check(d !== null, `"${name}" is there to touch`)) return false;
    const p = this.toPage(d.screen);
    await this.page.touchscreen.tap(p.x, p.y);
    return true;
  }

  // A pixel of a report's tile, as drawn, inside its corner clear of its letter.
  async tileColour(name) {
    const d = await this.dump(name);
    if (!check(d !== null, `the report shows ${name}`)) return null;
    const p = this.toPage(d.screen);
    return this.page.evaluate(([x, y]) => Array.from(Module.canvas.getContext('2d').getImageData(x, y, 1, 1).data),
                              [Math.round(p.x - 30), Math.round(p.y - 30)]);
  }

  async storedRecord(key) {
    return JSON.parse(await this.page.evaluate((k) => localStorage.getItem(k), key) || '{}');
  }

  async drag(from, to) {
    const cdp = await this.context.newCDPSession(this.page);
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
    await touch('touchStart', from);
    await this.page.waitForTimeout(80);
    for (let i = 1; i <= 15; i++) {
      await touch('touchMove', {x: from.x + (to.x - from.x) * i / 15, y: from.y + (to.y - from.y) * i / 15});
      await this.page.waitForTimeout(30);
    }
    await this.page.waitForTimeout(80);
    await touch('touchEnd', null);
  }

  async load() {
    this.trace.length = 0;
    await waitFor(() => this.scene('Splash') && this.said('FIRST_FRAME '), 60000, 'the splash shows');
    await waitFor(() => this.scene('enMainmenu'), 15000, 'the splash fades into the menu');
    await this.page.waitForTimeout(700);  // the cover lifts
  }

  // From the menu (or, through home, from any activity) into an activity.
  async toMenu() {
    if (this.current() === 'enMainmenu') return;
    const menus = this.visits('enMainmenu');
    await this.tap('home');
    await waitFor(() => this.visits('enMainmenu') > menus, 10000, 'home leads back to the menu');
    await this.page.waitForTimeout(900);
  }

  async open(item, sceneName) {
    await this.toMenu();
    const before = this.visits(sceneName);
    await this.tap(item);
    const opened = await waitFor(() => this.visits(sceneName) > before, 20000, `a touch on ${item} opens ${sceneName}`);
    await this.page.waitForTimeout(1500);
    return opened;
  }

  // The word game: a free letter dragged onto its card is accepted.
  async playWords(label) {
    await this.page.waitForTimeout(1000);  // cards and letters arrive
    let letter = null, card = null;
    for (let k = 1; k <= 7 && !letter; k++) {
      const d = await this.dump('letter_' + k);
      if (d && d.active && d.json && d.json.blocked === false) letter = d;
    }
    for (let c = 1; c <= 7 && letter && !card; c++) {
      const d = await this.dump('card' + c);
      if (d && d.json && d.json.letter === letter.json.letter && d.json.blocked === false) card = d;
    }
    if (!check(letter && card, label + 'a free letter and its card')) return;
    const mark = this.trace.length, sounds = await this.played();
    await this.drag(this.toPage(letter.screen), this.toPage([card.screen[0] - 30, card.screen[1] + 50]));
    await waitFor(() => this.soundSince(mark, 'correct'), 5000, label + '"correct" is heard after the letter is dropped on its card');
    check(await this.played() > sounds, label + 'the word game plays its sounds');
  }

  // The reading game: the word's letters are sounded out, then a touch on the picture the word
  // names is praised.
  async playRead(label) {
    const mark = this.trace.length, sounds = await this.played();
    const first = await this.dump('letter_1');
    if (!check(first && first.json && first.json.sound, label + 'the reading game shows a word')) return;
    await waitFor(() => this.soundSince(mark, first.json.sound), 10000, label + 'the first letter is sounded out');
    let word = '';
    for (let k = 1; k <= 7; k++) {
      const d = await this.dump('letter_' + k);
      if (d && d.json && d.json.letter) word += d.json.letter;
    }
    let right = null;
    await waitFor(async () => {
      for (let k = 1; k <= 3 && !right; k++) {
        const d = await this.dump('picture' + k);
        if (d && d.json && d.json.text === word && d.scale[0] > 0.9) right = 'picture' + k;
      }
      return right !== null;
    }, 15000, label + `the pictures come after "${word}" is said`);
    if (!right) return;
    await this.page.waitForTimeout(300);
    const tapped = this.trace.length;
    await this.tap(right);
    await waitFor(() => this.soundSince(tapped, 'crystal'), 5000, label + `a touch on the picture of "${word}" is praised`);
    check(await this.played() > sounds, label + 'the reading game plays its sounds');
  }

  // Every activity by touch, each with its sound.
  async playEverything(label) {
    if (await this.open('item6', 'Read')) await this.playRead(label);
    await this.page.screenshot({path: path.join(shots, 'browser-read.png')});

    if (await this.open('item3', 'Words')) await this.playWords(label);
    await this.page.screenshot({path: path.join(shots, 'browser-words.png')});

    // The alphabet: a touch on a card opens its letter page, which narrates.
    await this.open('item1', 'enAlphabet');
    let mark = this.trace.length, sounds = await this.played();
    await this.tap('card_2');
    await waitFor(() => this.scene('enLetter') && this.soundSince(mark, 'en_letter_c'), 10000,
                  label + 'a card opens its letter page, which says its letter');
    await waitFor(async () => await this.played() > sounds, 3000, label + 'the letter page plays its sound');
    const boards = this.visits('enAlphabet');
    await this.tap('home');
    await waitFor(() => this.visits('enAlphabet') > boards, 10000, label + 'the letter page goes home to the board');
    await this.page.waitForTimeout(900);

    // The puzzle: a picture dragged by touch onto its letter is placed.
    await this.open('item2', 'Puzzle');
    await this.page.waitForTimeout(1500);
    const piece = await this.dump('puzzle1_2');
    if (check(piece && piece.json && piece.json.target, label + 'a puzzle piece knows its letter')) {
      const target = await this.dump('puzzle' + piece.json.target + '_1');
      mark = this.trace.length;
      sounds = await this.played();
      await this.drag(this.toPage(piece.screen), this.toPage(target.screen));
      await waitFor(() => this.soundSince(mark, 'correct'), 5000, label + 'a picture dropped on its letter is placed ("correct")');
      check(await this.played() > sounds, label + 'the puzzle plays its sounds');
    }

    // The balloons: a touch on a rising balloon pops it.
    await this.open('item4', 'Balloons');
    sounds = await this.played();
    let popped = false;
    for (let attempt = 0; attempt < 20 && !popped; attempt++) {
      for (let n = 0; n <= 20 && !popped; n++) {
        const b = await this.dump('ballon_' + n);
        if (!b || b.screen[1] < 60 || b.screen[1] > this.height - 60) continue;
        mark = this.trace.length;
        const p = this.toPage([b.screen[0], b.screen[1]]);
        await this.page.touchscreen.tap(p.x, p.y);
        await this.page.waitForTimeout(300);
        popped = this.soundSince(mark, 'ballhlop');
      }
      if (!popped) await this.page.waitForTimeout(400);
    }
    check(popped, label + 'a touch on a balloon pops it');
    check(await this.played() > sounds, label + 'the balloons play their sounds');
    await this.page.screenshot({path: path.join(shots, 'browser-balloons.png')});
  }
}

// The margins beside the canvas of a screenshot against the scene's background continued as the
// app continues it (its edge strips mirrored at the sides, its edge rows stretched above and
// below): any object drawn there, or a bar left black, stands out.
// A background goes on mirrored at the sides, or with its edge columns stretched (`mirrored`
// false, as the scene file says for a painting with panels near its sides).
async function marginsShowOnlyTheBackground(app, background, what, mirrored = true) {
  const png = (await app.page.screenshot()).toString('base64');
  const r = await app.page.evaluate(async ({png, background, mirrored}) => {
    const load = async (blob) => createImageBitmap(blob);
    const shot = await load(await (await fetch('data:image/png;base64,' + png)).blob());
    const bg = await load(new Blob([Module.FS.readFile('/content/Pictures/UI/' + background + '.webp')], {type: 'image/webp'}));
    const W = shot.width, H = shot.height;
    const s = Math.min(W / 1280, H / 720), cw = 1280 * s, ch = 720 * s, cx = (W - cw) / 2, cy = (H - ch) / 2;
    const pixels = (draw) => {
      const c = new OffscreenCanvas(W, H), g = c.getContext('2d');
      draw(g);
      return g.getImageData(0, 0, W, H).data;
    };
    const got = pixels((g) => g.drawImage(shot, 0, 0));
    const want = pixels((g) => {
      const bw = bg.width, bh = bg.height;
      g.drawImage(bg, cx, cy, cw, ch);
      const m = Math.min(cx, cw);
      if (m > 0 && !mirrored) {
        g.drawImage(bg, 0, 0, 1, bh, cx - m, cy, m, ch);
        g.drawImage(bg, bw - 1, 0, 1, bh, cx + cw, cy, m, ch);
      } else if (m > 0) {
        g.save(); g.translate(cx, 0); g.scale(-1, 1); g.drawImage(bg, 0, 0, bw * m / cw, bh, 0, cy, m, ch); g.restore();
        g.save(); g.translate(cx + cw, 0); g.scale(-1, 1); g.drawImage(bg, bw * (1 - m / cw), 0, bw * m / cw, bh, -m, cy, m, ch); g.restore();
      }
      if (cy > 0) {
        g.drawImage(bg, 0, bh - 1, bw, 1, cx, cy + ch, cw, H - cy - ch);
        g.drawImage(bg, 0, 0, bw, 1, cx, 0, cw, cy);
      }
    });
    let probes = 0, off = 0, black = 0;
    for (let y = 1; y < H - 1; y += 3) {
      for (let x = 1; x < W - 1; x += 3) {
        const inside = x >= cx + 2 && x < cx + cw - 2 && y >= cy + 2 && y < cy + ch - 2;
        const border = Math.abs(x - cx) < 3 || Math.abs(x - cx - cw) < 3 || Math.abs(y - cy) < 3 || Math.abs(y - cy - ch) < 3;
        if (inside || border) continue;
        const i = (y * W + x) * 4;
        // The nearest match within two pixels: resampling may shift an edge by a pixel.
        let d = Infinity;
        for (let dy = -2; dy <= 2; dy++) {
          for (let dx = -2; dx <= 2; dx++) {
            const j = (Math.min(H - 1, Math.max(0, y + dy)) * W + Math.min(W - 1, Math.max(0, x + dx))) * 4;
            d = Math.min(d, Math.abs(got[i] - want[j]) + Math.abs(got[i + 1] - want[j + 1]) + Math.abs(got[i + 2] - want[j + 2]));
          }
        }
        probes++;
        if (d > 60) off++;
        if (got[i] + got[i + 1] + got[i + 2] < 30) black++;
      }
    }
    return {probes, off, black, margin: [Math.round(cx), Math.round(cy)]};
  }, {png, background, mirrored});
  check(r.probes > 100 && r.off <= r.probes * 0.003 && r.black === 0,
        `${what}: the margins (${r.margin}) show only the background: ${r.off} of ${r.probes} probes differ, ${r.black} black`);
}

// A report tile's colour: a letter met is blue, one never met grey.
const isMet = (c) => c && c[2] > 230 && c[0] < 190;
const isNotMet = (c) => c && Math.abs(c[0] - c[2]) < 20 && c[0] > 200;

// The lock held for two seconds by touch, then the question's digits tapped in order.
async function throughGate(app) {
  const {page} = app;
  const lock = await app.dump('lock');
  if (check(lock && lock.active, 'the menu shows the lock')) {
    const cdp = await app.context.newCDPSession(page);
    const at = app.toPage(lock.screen);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: at.x, y: at.y}]});
    await page.waitForTimeout(2400);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await page.waitForTimeout(300);
  }
  const question = await app.dump('gate_question');
  if (check(question && question.active && /^[0-9]{3}$/.test(question.data), 'a held lock asks the question')) {
    check(/^Tap the numbers: [a-z]+, [a-z]+, [a-z]+$/.test(question.text), `the question is in words: "${question.text}"`);
    for (const digit of question.data) {
      await app.tap('key_' + digit);
      await page.waitForTimeout(250);
    }
  }
}

// The parent area: the lock held for two seconds by touch, the digits tapped in order; the
// report shows the letter heard as met; the parent chooses Russian and the next start on this
// English device is in Russian.
async function parentArea(app) {
  const {page} = app;
  await app.toMenu();
  await throughGate(app);
  await waitFor(() => app.scene('Parents'), 10000, 'the right digits open the parent area');
  await page.waitForTimeout(1200);  // the cover lifts
  const title = await app.dump('title');
  if (check(title && title.text === 'For parents', 'the area is in English')) {
    // Text drawing: the title's box holds the title's blue letters on the pale ground.
    const [left, bottom, w, h] = title.box;
    const inked = await page.evaluate(([x, y, w, h]) => {
      const d = Module.canvas.getContext('2d').getImageData(x, y, w, h).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 140 && d[i] < 80 && d[i + 1] < 120) n++;
      return n;
    }, [Math.round(left), Math.round(app.height - bottom - h), Math.round(w), Math.round(h)]);
    check(inked > 500, `the title is drawn in its box (${inked} blue pixels)`);
  }
  await page.screenshot({path: path.join(shots, 'browser-parents.png')});

  // The report, from the area: the letter heard on its page is coloured as met, one never met
  // stays grey; its back button returns to the area.
  await app.tap('report');
  await waitFor(() => app.scene('Report'), 10000, 'a touch on Progress opens the report');
  await page.waitForTimeout(1200);
  // The never-met letter is one the record holds nothing of: the games played before this
  // count every letter of the words they chose, and those words are random.
  const record = JSON.parse(await page.evaluate(() => localStorage.getItem('alphabet.progress')) || '{}');
  const unmet = [...'QZXJVKWYUBDFGHILMNOPRSTEA'].find((l) => !Object.keys(record).some((k) => k.startsWith(`en.${l}.`)));
  check(unmet !== undefined, 'the record leaves some English letter not met');
  // The met letter is the page's C unless the games have since made it one being practised (a
  // miss) or known (three first tries): then any letter the record holds that is neither.
  const keys = (l) => Object.keys(record).filter((k) => k.startsWith(`en.${l}.`));
  const count = (l, end) => keys(l).filter((k) => k.endsWith(end)).reduce((n, k) => n + record[k], 0);
  const metLetter = [...'CABDEFGHIJKLMNOPQRSTUVWXYZ'].find(
      (l) => keys(l).length > 0 && count(l, '.missed') === 0 && count(l, '.first') < 3);
  check(metLetter !== undefined, 'the record holds a letter met and neither missed nor known');
  const met = await app.tileColour(`tile_${metLetter}`), notMet = await app.tileColour(`tile_${unmet}`);
  check(isMet(met), `the heard letter's tile (${metLetter}) is blue (${met})`);
  check(isNotMet(notMet), `a letter never met (${unmet}) is grey (${notMet})`);
  await page.screenshot({path: path.join(shots, 'browser-report.png')});
  await app.tap('back');
  await waitFor(() => app.visits('Parents') >= 2, 10000, 'the report goes back to the area');
  await page.waitForTimeout(1200);
  const mark = app.trace.length;
  await app.tap('parentLang_ru');
  await waitFor(() => app.trace.slice(mark).some((e) => e.ev === 'setting' && e.key === 'parentLang' && e.value === 'ru'),
                5000, 'a touch on Русский stores the choice');
  await waitFor(() => app.trace.slice(mark).some((e) => e.ev === 'scene' && e.name === 'Parents'), 10000,
                'the area shows itself again in the chosen language');
  await page.waitForTimeout(1200);
  const titleRu = await app.dump('title');
  check(titleRu && titleRu.text === 'Для родителей', 'the area is in Russian at once');

  // A new start on the same English device: Russian, as the parent chose.
  app.trace.length = 0;
  await page.reload();
  await waitFor(() => app.scene('Splash'), 60000, 'the page starts again');
  await waitFor(() => app.scene('ruMainmenu'), 15000, 'after a reload the app starts in Russian');
  check(!app.scene('enMainmenu'), 'the English menu is not shown after the reload');
}

// Two children in turn, by touch: the parent area adds the second, each child hears a letter page
// of their own, the menu's badge and the chooser change who plays, and the report shows each
// child's letters.
async function twoChildren() {
  const app = await App.open(browser, {serviceWorkers: 'block'});
  const {page} = app;
  await page.goto(url);
  await app.load();
  check(await app.dump('profile_badge') === null, 'one child: the menu shows no badge');
  const into = async (sceneName, button, label) => {
    const before = app.visits(sceneName);
    await app.tap(button);
    await waitFor(() => app.visits(sceneName) > before, 10000, `${label}${button} leads to ${sceneName}`);
    await page.waitForTimeout(1200);
  };
  const toArea = async (label) => {
    const areas = app.visits('Parents');
    await throughGate(app);
    await waitFor(() => app.visits('Parents') > areas, 10000, label + 'the gate opens the parent area');
    await page.waitForTimeout(1200);
  };
  const hear = async (card, label) => {
    await app.open('item1', 'enAlphabet');
    await into('enLetter', card, label);
    await into('enAlphabet', 'home', label);
    await into('enMainmenu', 'home', label);
  };
  await hear('card_2', 'the first child: ');
  await toArea('');
  await app.tap('profile_add');
  await page.waitForTimeout(600);
  check(await app.dump('profile_2') !== null, 'a touch on + adds a second child');
  await page.screenshot({path: path.join(shots, 'browser-profiles-area.png')});
  await into('enMainmenu', 'home', '');
  check(await app.dump('profile_badge') !== null, 'two children: the menu shows who plays');
  await hear('card_4', 'the second child: ');
  await into('Chooser', 'profile_badge', '');
  await page.screenshot({path: path.join(shots, 'browser-chooser.png')});
  await into('enMainmenu', 'profile_1', 'the chooser: ');
  const heard = (r) => Object.keys(r).filter((k) => k.endsWith('.heard')).map((k) => k.split('.')[1]);
  const first = heard(await app.storedRecord('alphabet.progress'));
  const second = heard(await app.storedRecord('alphabet.progress-2'));
  check(first.join() === 'C' && second.length === 1 && second[0] !== 'C',
        `each child's record holds their own letter (${first} / ${second})`);
  await toArea('again: ');
  for (const [n, mine, theirs] of [[1, first[0], second[0]], [2, second[0], first[0]]]) {
    await app.tap('profile_' + n);
    await page.waitForTimeout(600);
    await into('Report', 'report', `child ${n}: `);
    const met = await app.tileColour(`tile_${mine}`), other = await app.tileColour(`tile_${theirs}`);
    check(isMet(met) && isNotMet(other),
          `child ${n}'s report: their ${mine} met (${met}), the other's ${theirs} not (${other})`);
    await into('Parents', 'back', `child ${n}: `);
  }
  await app.context.close();
}

// The test's own server (tests/web/test_server.py) on a port of its own: a paced link, or packs
// that fail as the faults file says. Its log holds each request's path, status and time.
function testServer(port, options) {
  const log = path.join(servedDir, `requests-${port}.txt`);
  const child = spawn('python3', [path.join(here, 'test_server.py'), site, String(port), log, ...options], {stdio: 'ignore'});
  const requests = () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '').split('\n').filter(Boolean)
    .map((l) => { const [p, status, t] = l.split(' '); return {path: p, status, t: Number(t)}; });
  return {child, url: `http://127.0.0.1:${port}/alphabet.html`, requests};
}
const packRequests = (server, name) => server.requests().filter((r) => path.basename(r.path).startsWith(name + '.') &&
                                                                      r.path.endsWith('.pack'));
const gaps = (rs) => rs.slice(1).map((r, i) => r.t - rs[i].t);
const appErrors = (app) => app.log.filter((t) => t.startsWith('[error]'));

// A first visit on a phone's link: every response paced to 1.5 Mbit/s, one link shared by all.
// The menu is reached, a game plays by touch with its sound, the page keeps English for offline
// without waiting for Russian, and offline an activity still plays; the app logs no error.
async function pacedFirstVisit() {
  const server = testServer(port + 1, ['--pace', '1500000']);
  await new Promise((r) => setTimeout(r, 600));
  const app = await App.openProfile(path.join(servedDir, 'paced-profile'));
  try {
    const started = Date.now();
    await app.page.goto(server.url);
    await app.load();
    check(app.scene('enMainmenu'), `paced: the menu is reached (${Date.now() - started} ms after navigation)`);
    if (await app.open('item3', 'Words')) await app.playWords('paced: ');
    await waitFor(() => app.said('OFFLINE_READY en'), 60000, 'paced: the page keeps English for offline');
    const order = (prefix) => app.log.findIndex((t) => t.startsWith(prefix));
    check(order('PACK ru') === -1 || order('OFFLINE_READY en') < order('PACK ru'),
          `paced: English is kept for offline (${app.said('OFFLINE_READY en').split(' ')[2]} ms) before any Russian pack has come`);
    await app.context.setOffline(true);
    await app.page.reload();
    await app.load();
    if (await app.open('item1', 'enAlphabet')) {
      const mark = app.trace.length, sounds = await app.played();
      await app.tap('card_1');
      await waitFor(() => app.scene('enLetter') && app.soundSince(mark, 'en_letter_b'), 10000,
                    'paced, then offline: a letter page opens and says its letter');
      await waitFor(async () => await app.played() > sounds, 3000, 'paced, then offline: the letter page plays its sound');
    }
    const errors = appErrors(app);
    check(errors.length === 0, 'paced: no error in the whole visit' + (errors.length ? ': ' + errors.join(' | ') : ''));
  } finally {
    await app.context.close();
    server.child.kill();
  }
}

// Packs that fail: the first pack cut short once, the menu's pack garbage of its exact length
// twice (only its hash tells), the activities' pack refused while the server is down. Each is
// fetched again after a pause, at most six times, a damaged pack is never used, the child sees
// the waiting-for-the-internet picture, and the page recovers when the server is back.
async function failingPacks() {
  const faults = path.join(servedDir, 'faults.json');
  fs.writeFileSync(faults, JSON.stringify({start: {mode: 'short', times: 1}, en: {mode: 'garbage', times: 2},
                                           'en-play': {mode: 'down'}}));
  const server = testServer(port + 2, ['--faults', faults]);
  await new Promise((r) => setTimeout(r, 600));
  const app = await App.open(browser, {serviceWorkers: 'block'});
  try {
    await app.page.goto(server.url);
    await app.load();
    check(app.scene('enMainmenu'), 'failing packs: the menu is reached');
    const start = packRequests(server, 'start'), en = packRequests(server, 'en');
    check(start.length === 2 && gaps(start)[0] >= 0.9, `failing packs: a cut-short first pack is fetched again after a pause (${gaps(start)})`);
    check(en.length === 3 && gaps(en)[0] >= 0.9 && gaps(en)[1] >= 1.9,
          `failing packs: a garbage pack is fetched again after 1 s, then 2 s (${gaps(en).map((g) => g.toFixed(2))})`);
    check(app.said('en: pack en does not match its hash') && app.said('start: pack start is cut short'),
          'failing packs: the page says which pack was damaged and how');
    check(!app.log.some((t) => /content folder|cannot decode|cannot read/.test(t)), 'failing packs: a damaged pack is never used');
    await app.tap('item3');
    await waitFor(() => app.said('OFFLINE_PICTURE en-play'), 10000, 'failing packs: the child sees the waiting-for-the-internet picture');
    check(await app.page.isVisible('#offline') && !(await app.page.isVisible('#waiting')),
          'failing packs: the picture shows in place of the indicator');
    const why = await app.page.textContent('#reason');
    check(/^Waiting for the internet: pack en-play: HTTP 503;/.test(why), `failing packs: the parent reads why: "${why}"`);
    await app.page.screenshot({path: path.join(shots, 'browser-offline-picture.png')});
    // Six tries over 31 s, then none until the browser says it is back online.
    await waitFor(() => packRequests(server, 'en-play').length >= 6, 40000, 'failing packs: six tries of a pack that fails');
    await app.page.waitForTimeout(4000);
    const tries = packRequests(server, 'en-play');
    check(tries.length === 6 && gaps(tries).every((g, i) => g >= [1, 2, 4, 8, 16][i] - 0.1),
          `failing packs: a pack is tried six times, after pauses of ${gaps(tries).map((g) => g.toFixed(1)).join(', ')} s`);
    check(await app.page.textContent('#reason').then((t) => t.includes('when the device is back online')),
          'failing packs: after six tries the page waits for the browser to be online');
    fs.writeFileSync(faults, '{}');
    await app.page.evaluate(() => window.dispatchEvent(new Event('online')));
    await waitFor(() => app.scene('Words'), 15000, 'failing packs: back online, the word game opens');
    check(!(await app.page.isVisible('#offline')), 'failing packs: the picture is gone');
    await app.page.waitForTimeout(1500);
    await app.playWords('failing packs, recovered: ');
    const errors = appErrors(app);
    check(errors.length === 0, 'failing packs: no app error' + (errors.length ? ': ' + errors.join(' | ') : ''));
  } finally {
    await app.context.close();
    server.child.kill();
  }
}

// Held upright, the screen shows the picture of a phone turning and the app waits beneath it:
// the balloons stand still, the sound is suspended, and no play is counted; turned back, it goes on.
async function heldUpright(app) {
  const balloons = async () => {
    const at = [];
    for (let n = 0; n <= 20; n++) {
      const b = await app.dump('ballon_' + n);
      if (b && b.active) at.push(b.screen.map(Math.round).join(','));
    }
    return at.join(' ');
  };
  const played = async () => app.page.evaluate(() => {
    const v = JSON.parse(localStorage.getItem('alphabet.settings') || '{}');
    return (v.values || v).playSeconds || 0;
  });
  await app.page.setViewportSize({width: app.height, height: app.width});
  await app.page.waitForTimeout(600);
  check(await app.page.isVisible('#rotate'), 'upright: the picture of a phone turning shows');
  await app.page.screenshot({path: path.join(shots, 'browser-upright.png')});
  const before = await balloons(), playedBefore = await played();
  await app.page.waitForTimeout(11000);  // past the play clock's next save
  check(before !== '' && await balloons() === before, 'upright: the app waits beneath it (the balloons stand still)');
  check(await app.page.evaluate(() => Module.alphabetAudio.state) === 'suspended', 'upright: no sound');
  check(await played() === playedBefore, `upright: no play is counted (${playedBefore} s before and after)`);
  await app.page.setViewportSize({width: app.width, height: app.height});
  await app.page.waitForTimeout(1000);
  check(!(await app.page.isVisible('#rotate')) && await balloons() !== before, 'turned back: the picture goes and the balloons rise again');
}

const exe = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
const browser = await chromium.launch({executablePath: exe, args});
try {
  // A first visit: the first frame comes before the other language's packs are asked for.
  {
    const app = await App.openProfile(path.join(servedDir, 'profile'));
    const asked = [];
    let askedAtFirstFrame = null, shownAt = null;
    app.page.on('request', (r) => { if (r.url().includes('/packs/')) asked.push(path.basename(r.url())); });
    app.page.on('console', (m) => {
      if (m.text().startsWith('FIRST_FRAME ')) { askedAtFirstFrame = asked.slice(); shownAt = Date.now(); }
    });
    const started = Date.now();
    await app.page.goto(url);
    await app.load();
    if (check(askedAtFirstFrame !== null, `first frame of the splash after ${app.said('FIRST_FRAME ')?.slice(12)} ms ` +
              `(navigation to frame: ${shownAt - started} ms)`)) {
      check(!askedAtFirstFrame.some((f) => f.startsWith('ru')),
            `the first frame comes before any Russian pack is fetched (fetched by then: ${askedAtFirstFrame.join(' ')})`);
    }
    await app.playEverything('');

    // A finger whose lift never arrives: the page losing focus lets go of it, and the next touch
    // is taken (a held first finger used to make every later touch be ignored).
    {
      const cdp = await app.context.newCDPSession(app.page);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 640, y: 700}]});
      await app.page.waitForTimeout(100);
      await app.page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await app.page.waitForTimeout(100);
      await app.open('item1', 'enAlphabet');
    }

    // Tracing: the walk begins at A; each of its strokes traced by touch, in order, writes it, the
    // ink is drawn on the page, and the letter says its name.
    if (await app.open('item5', 'Tracing')) {
      const strokes = JSON.parse(fs.readFileSync(path.join(here, '../../content/JSON/enStrokes.json'), 'utf8'));
      const a = strokes.letters.find((e) => e.name === 'A');
      const frame = await app.dump('Letter');
      const dot = await app.dump('dot');
      if (check(frame && frame.json && frame.json.letter === 'A' && a, 'tracing begins with A')) {
        // A pixel of the letter's 320 x 320 picture to the page; the dot marks the first stroke's start.
        const k = frame.scale[0];
        const onPage = (q) => app.toPage([frame.screen[0] + (q[0] - 160) * k, frame.screen[1] + (160 - q[1]) * k]);
        const start = onPage(a.strokes[0][0]), dotAt = app.toPage(dot.screen);
        check(Math.hypot(start.x - dotAt.x, start.y - dotAt.y) < 2, 'the dot marks where the first stroke starts');
        const cdp = await app.context.newCDPSession(app.page);
        const touch = (type, q) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: q ? [{x: q.x, y: q.y}] : []});
        const mark = app.trace.length;
        for (const stroke of a.strokes) {
          await touch('touchStart', onPage(stroke[0]));
          await app.page.waitForTimeout(40);
          for (const q of stroke.slice(1)) {
            await touch('touchMove', onPage(q));
            await app.page.waitForTimeout(20);
          }
          await app.page.waitForTimeout(40);
          await touch('touchEnd', null);
          await app.page.waitForTimeout(120);
        }
        const written = await app.dump('Letter');
        check(written.json.done === true, `A is written by touch (${JSON.stringify(written.json)})`);
        const ink = await app.dump('stroke1');
        check(ink && ink.line && ink.line.points.length === a.strokes[0].length, 'the first stroke is inked');
        const mid = onPage(a.strokes[0][Math.floor(a.strokes[0].length / 2)]);
        const px = await app.page.evaluate(([x, y]) => Array.from(Module.alphabetG.getImageData(x, y, 1, 1).data),
                                           [Math.round(mid.x), Math.round(mid.y)]);
        const want = ink ? ink.line.color.map((c) => c * 255) : [0, 0, 0];
        check(want.slice(0, 3).every((c, i) => Math.abs(c - px[i]) < 40),
              `the ink is drawn on the page (${px.slice(0, 3)} for ${want.slice(0, 3).map(Math.round)})`);
        await waitFor(() => app.soundSince(mark, 'en_letter_a'), 5000, 'the written letter says its name');
        await app.page.screenshot({path: path.join(shots, 'browser-tracing.png')});
      }
    }

    // The child's record is kept in the page's storage, and the album opens from the menu.
    {
      const record = JSON.parse(await app.page.evaluate(() => localStorage.getItem('alphabet.progress')) || '{}');
      check(record['en.C.heard'] >= 1, 'the letter page heard is in the record');
      check(Object.keys(record).some((k) => k.endsWith('.puzzle.came') && record[k] >= 1),
            'the puzzle\'s letters are in the record');
      await app.open('album', 'Album');
      const fox = await app.dump('sticker_fox');
      check(fox !== null && fox.image.endsWith('_outline'), 'the album shows a sticker still to earn as its outline');
      await app.page.screenshot({path: path.join(shots, 'browser-album.png')});
    }

    // Offline after that one visit: the page reloads from its cache and everything plays.
    await waitFor(() => app.said('OFFLINE_READY '), 30000, 'the page keeps its files for offline');
    {
      const counts = {};
      for (const p of servedPaths()) counts[p] = (counts[p] || 0) + 1;
      const packs = Object.keys(counts).filter((p) => p.endsWith('.pack'));
      const twice = Object.keys(counts).filter((p) => counts[p] > 1 && !p.endsWith('sw.js'));
      check(packs.length >= 5 && twice.length === 0, `one visit fetches each of its ${packs.length} packs once, ` +
            `service worker included` + (twice.length ? ': twice ' + twice.join(' ') : ''));
    }
    {
      const cdp = await app.context.newCDPSession(app.page);
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, 'the page passes the browser\'s installability check' +
            (installabilityErrors.length ? ': ' + installabilityErrors.map((e) => e.errorId).join(', ') : ''));
      const manifest = await (await app.page.request.get(new URL('manifest.webmanifest', url).href)).json();
      const sizes = manifest.icons.map((i) => i.sizes);
      check(sizes.includes('192x192') && sizes.includes('512x512') && manifest.orientation === 'landscape' &&
            manifest.theme_color, `the manifest: icons ${sizes.join(' ')}, ${manifest.orientation}, ${manifest.theme_color}`);
    }
    await app.context.setOffline(true);
    app.log.length = 0;
    await app.page.reload();
    await app.load();
    check(app.scene('enMainmenu'), 'offline: the page reloads into the menu');
    await app.playEverything('offline: ');
    await parentArea(app);
    await app.context.close();
  }

  await twoChildren();

  // A phone's link and a failing server, side by side (each waits on its link, not the processor).
  await Promise.all([pacedFirstVisit(), failingPacks()]);

  // A scene whose pack is late: the waiting indicator shows, then the scene plays.
  {
    const app = await App.open(browser, {serviceWorkers: 'block'});
    let release = null;
    const held = new Promise((r) => { release = r; });
    await app.context.route(/\/packs\/en-play\./, async (route) => { await held; await route.continue(); });
    await app.page.goto(url);
    await app.load();
    await app.tap('item3');
    await waitFor(() => app.said('WAITING Words'), 10000, 'the word game waits for its pack');
    await app.page.waitForTimeout(500);
    check(await app.page.isVisible('#waiting'), 'the waiting indicator shows while the pack is on its way');
    await app.page.screenshot({path: path.join(shots, 'browser-waiting.png')});
    release();
    await waitFor(() => app.scene('Words'), 20000, 'the word game opens when its pack is here');
    check(!(await app.page.isVisible('#waiting')), 'the waiting indicator is gone');
    await app.page.waitForTimeout(1500);
    await app.playWords('after the wait: ');
    await app.context.close();
  }

  // Played by the keyboard alone, with play by switch chosen: Tab moves the outline on, Space
  // chooses; the puzzle's round of five, each picture taken by one choice and let go on its
  // letter by another.
  {
    const app = await App.open(browser, {width: 844, height: 390, serviceWorkers: 'block'});
    await app.page.goto(url);
    await app.load();
    await app.page.evaluate(() => {
      const v = JSON.parse(localStorage.getItem('alphabet.settings') || '{}');
      localStorage.setItem('alphabet.settings', JSON.stringify({...v, switchPlay: 'on'}));
    });
    await app.page.reload();
    await app.load();
    const outlined = () => app.trace.filter((e) => e.ev === 'highlight').at(-1)?.target || '';
    // Tab until the outline is on a target `want` takes, then Space.
    const choose = async (want, what) => {
      await app.page.waitForTimeout(400);  // a press at once after a choice is its bounce
      for (let i = 0; i < 40; i++) {
        if (await want(outlined())) {
          const mark = app.trace.length;
          await app.page.keyboard.press('Space');
          return waitFor(() => app.trace.slice(mark).some((e) => e.ev === 'switch'), 3000, 'Space chooses ' + what);
        }
        const mark = app.trace.length;
        await app.page.keyboard.press('Tab');
        await waitFor(() => app.trace.slice(mark).some((e) => e.ev === 'highlight'), 3000, 'Tab moves the outline on');
      }
      return check(false, 'the outline comes to ' + what);
    };
    await app.page.screenshot({path: path.join(shots, 'browser-switch-menu.png')});
    if (await choose((t) => t.endsWith('/item2'), 'the puzzle\'s tile') &&
        await waitFor(() => app.scene('Puzzle'), 10000, 'the keyboard opens the puzzle')) {
      await app.page.waitForTimeout(1500);
      const rounds = async () => JSON.parse(await app.page.evaluate(() => localStorage.getItem('alphabet.progress')) || '{}').rounds || 0;
      for (let move = 0; move < 30 && await rounds() < 1; move++) {
        let target = 0;
        const took = await choose(async (t) => {
          const m = t.match(/pieces\/(puzzle\d_2)$/);
          const d = m && await app.dump(m[1]);
          if (!d || !d.json || d.json.blocked !== false) return false;
          target = d.json.target;
          return true;
        }, 'a free picture');
        if (!took) break;
        const mark = app.trace.length;
        if (!await choose((t) => t.endsWith(`targets/puzzle${target}_1`), 'the picture\'s letter')) break;
        await waitFor(() => app.soundSince(mark, 'correct') || app.soundSince(mark, 'crystal'), 5000,
                      'a picture let go on its letter by the keyboard is placed');
        if (move === 0) await app.page.screenshot({path: path.join(shots, 'browser-switch-puzzle.png')});
        await app.page.waitForTimeout(app.soundSince(mark, 'crystal') ? 4200 : 700);
      }
      check(await rounds() >= 1, 'the keyboard alone plays the puzzle\'s round of five to its end');
    }
    await app.context.close();
  }

  // A phone and a tablet: backgrounds fill the screen; nothing else is drawn in the margins.
  for (const [width, height, item, sceneName, background, mirrored] of [
    [844, 390, 'item3', 'Words', 'bg_words', false], [844, 390, 'item6', 'Read', 'bg_alphabet', false],
    [1024, 768, 'item4', 'Balloons', 'bg_balloons', true]]) {
    const app = await App.open(browser, {width, height, serviceWorkers: 'block'});
    await app.page.goto(url);
    await app.load();
    await marginsShowOnlyTheBackground(app, 'bg_menu', `${width}x${height} menu`);
    if (await app.open(item, sceneName)) {
      await app.page.waitForTimeout(1500);
      await app.page.screenshot({path: path.join(shots, `browser-${width}x${height}.png`)});
      await marginsShowOnlyTheBackground(app, background, `${width}x${height} ${sceneName}`, mirrored);
      if (sceneName === 'Balloons') await heldUpright(app);
      if (sceneName === 'Read') await app.playRead(`${width}x${height}: `);
    }
    await app.context.close();
  }

  // Opened upright: the page still draws its first frame and fetches its packs beneath the
  // picture, and turned to its side it goes on to the menu.
  {
    const app = await App.open(browser, {width: 390, height: 844, serviceWorkers: 'block'});
    await app.page.goto(url);
    await waitFor(() => app.said('FIRST_FRAME '), 60000, 'opened upright: the first frame is drawn beneath the picture');
    await waitFor(() => app.said('PACK en '), 20000, 'opened upright: the packs still come');
    check(await app.page.isVisible('#rotate') && !app.scene('enMainmenu'), 'opened upright: the splash waits under the picture');
    await app.page.setViewportSize({width: 844, height: 390});
    await waitFor(() => app.scene('enMainmenu'), 15000, 'opened upright, then turned: the menu shows');
    await app.context.close();
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(servedDir, {recursive: true, force: true});
}
console.log(`browser: ${failures ? 0 : 1} passed, ${failures ? 1 : 0} failed`);
process.exit(failures ? 1 : 0);
