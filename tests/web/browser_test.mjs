// End to end in a real browser with a touch screen: the page loads, the splash fades into the
// menu, a touch opens the word game, a letter dragged by touch onto its card is accepted; every
// activity answers a touch; a parent on an English device opens the parent area through its
// gate by touch, chooses Russian, and after a reload the app starts in Russian.
import { createRequire } from 'node:module';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const require = createRequire(process.env.ALPHABET_NPM + '/package.json');
const { chromium } = require('playwright-core');

const site = process.argv[2];
const shots = process.argv[3] || '/tmp';
const port = 8200 + Math.floor(Math.random() * 700);
let failures = 0;

function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures++;
  return ok;
}

async function waitFor(pred, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (pred()) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  return check(false, 'in time: ' + what);
}

const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     {stdio: 'ignore'});
await new Promise((r) => setTimeout(r, 600));

const exe = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
const browser = await chromium.launch({executablePath: exe, args});
try {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}, hasTouch: true, isMobile: true,
                                            deviceScaleFactor: 1, locale: 'en-US'});
  const page = await context.newPage();
  const trace = [];
  let firstFrameMs = null;
  page.on('console', (m) => {
    const t = m.text();
    if (t.startsWith('TRACE ')) trace.push(JSON.parse(t.slice(6)));
    if (t.startsWith('FIRST_FRAME ')) firstFrameMs = Number(t.slice(12));
    if (t.startsWith('DECODED ')) console.log('every picture and sound decoded after ' + t.slice(8) + ' ms');
  });
  const started = Date.now();
  await page.goto(`http://127.0.0.1:${port}/alphabet.html`);
  const scene = (name) => trace.some((e) => e.ev === 'scene' && e.name === name);
  const dump = async (name) => JSON.parse(await page.evaluate((n) => Module.UTF8ToString ?
      Module.UTF8ToString(Module._alphabet_dump(Module.allocateUTF8(n))) : 'null', name));
  // Screen pixels of the app (origin bottom-left) to page pixels.
  const toPage = (s) => ({x: s[0], y: 720 - s[1]});

  if (await waitFor(() => scene('Splash') && firstFrameMs !== null, 60000, 'the splash shows')) {
    check(firstFrameMs !== null, `first frame of the splash after ${firstFrameMs} ms (navigation to frame: ${Date.now() - started} ms)`);
  }
  await waitFor(() => scene('enMainmenu'), 10000, 'the splash fades into the menu');
  await page.waitForTimeout(700);  // the cover lifts
  const item = await dump('item3');
  check(item !== null, 'the words item is in the menu');
  await page.touchscreen.tap(toPage(item.screen).x, toPage(item.screen).y);
  await waitFor(() => scene('Words'), 10000, 'a touch on the words item opens the word game');
  await page.waitForTimeout(2500);  // cards and letters arrive, the cover lifts

  let letter = null, card = null;
  for (let k = 1; k <= 7 && !letter; k++) {
    const d = await dump('letter_' + k);
    if (d && d.active && d.json && d.json.blocked === false) letter = d;
  }
  for (let c = 1; c <= 7 && letter && !card; c++) {
    const d = await dump('card' + c);
    if (d && d.json && d.json.letter === letter.json.letter && d.json.blocked === false) card = d;
  }
  if (check(letter && card, 'a free letter and its card')) {
    const cdp = await context.newCDPSession(page);
    const from = toPage(letter.screen);
    const to = toPage([card.screen[0] - 30, card.screen[1] + 50]);
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
    const before = trace.length;
    await touch('touchStart', from);
    await page.waitForTimeout(80);
    for (let i = 1; i <= 15; i++) {
      await touch('touchMove', {x: from.x + (to.x - from.x) * i / 15, y: from.y + (to.y - from.y) * i / 15});
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(80);
    await touch('touchEnd', null);
    await waitFor(() => trace.slice(before).some((e) => e.ev === 'sound' && e.clip === 'correct'), 5000,
                  '"correct" is heard after the letter is dropped on its card');
  }
  await page.waitForTimeout(600);
  await page.screenshot({path: path.join(shots, 'browser-words.png')});
  check(fs.existsSync(path.join(shots, 'browser-words.png')), 'a screenshot is taken');

  const tapObject = async (name) => {
    const d = await dump(name);
    if (!check(d !== null, `"${name}" is there to touch`)) return false;
    const p = toPage(d.screen);
    await page.touchscreen.tap(p.x, p.y);
    return true;
  };
  const soundSince = (mark, clip) => trace.slice(mark).some((e) => e.ev === 'sound' && (!clip || e.clip === clip));
  const open = async (item, sceneName) => {
    await tapObject('home');
    await waitFor(() => trace.filter((e) => e.ev === 'scene' && e.name === 'enMainmenu').length >= open.visits + 1,
                  10000, 'home leads back to the menu');
    open.visits++;
    await page.waitForTimeout(900);
    await tapObject(item);
    await waitFor(() => scene(sceneName), 10000, `a touch on ${item} opens ${sceneName}`);
    await page.waitForTimeout(1500);
  };
  open.visits = 1;

  // The alphabet: a touch on a card opens its letter page, which narrates.
  await open('item1', 'enAlphabet');
  let mark = trace.length;
  await tapObject('card_2');
  await waitFor(() => scene('enLetter') && soundSince(mark, 'en_letter_c'), 10000, 'a card opens its letter page, which says its letter');

  // The puzzle: a picture dragged by touch onto its letter is placed.
  await tapObject('home');
  await waitFor(() => scene('enAlphabet') && trace.filter((e) => e.ev === 'scene' && e.name === 'enAlphabet').length >= 2,
                10000, 'the letter page goes home to the board');
  await page.waitForTimeout(900);
  await open('item2', 'Puzzle');
  await page.waitForTimeout(1500);
  const piece = await dump('puzzle1_2');
  if (check(piece && piece.json && piece.json.target, 'a puzzle piece knows its letter')) {
    const target = await dump('puzzle' + piece.json.target + '_1');
    const cdp = await context.newCDPSession(page);
    const from = toPage(piece.screen), to = toPage(target.screen);
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y}] : []});
    mark = trace.length;
    await touch('touchStart', from);
    await page.waitForTimeout(80);
    for (let i = 1; i <= 15; i++) {
      await touch('touchMove', {x: from.x + (to.x - from.x) * i / 15, y: from.y + (to.y - from.y) * i / 15});
      await page.waitForTimeout(30);
    }
    await touch('touchEnd', null);
    await waitFor(() => soundSince(mark, 'correct'), 5000, 'a picture dropped on its letter is placed ("correct")');
  }

  // The balloons: a touch on a rising balloon pops it.
  await open('item4', 'Balloons');
  let popped = false;
  for (let attempt = 0; attempt < 20 && !popped; attempt++) {
    for (let n = 0; n <= 20 && !popped; n++) {
      const b = await dump('ballon_' + n);
      if (!b || b.screen[1] < 60 || b.screen[1] > 660) continue;
      mark = trace.length;
      const p = toPage([b.screen[0], b.screen[1]]);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(300);
      popped = soundSince(mark, 'ballhlop');
    }
    if (!popped) await page.waitForTimeout(400);
  }
  check(popped, 'a touch on a balloon pops it');
  await page.screenshot({path: path.join(shots, 'browser-balloons.png')});

  // A finger whose lift never arrives: the page losing focus lets go of it, and the next touch
  // is taken (a held first finger used to make every later touch be ignored).
  {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 640, y: 700}]});
    await page.waitForTimeout(100);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForTimeout(100);
    await open('item1', 'enAlphabet');
  }

  // The parent area: the lock held for two seconds by touch, the digits tapped in order.
  await tapObject('home');
  await waitFor(() => trace.filter((e) => e.ev === 'scene' && e.name === 'enMainmenu').length >= open.visits + 1,
                10000, 'the balloons go home to the menu');
  await page.waitForTimeout(900);
  const lock = await dump('lock');
  if (check(lock && lock.active, 'the menu shows the lock')) {
    const cdp = await context.newCDPSession(page);
    const at = toPage(lock.screen);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: at.x, y: at.y}]});
    await page.waitForTimeout(2400);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await page.waitForTimeout(300);
  }
  const question = await dump('gate_question');
  if (check(question && question.active && /^[0-9]{3}$/.test(question.data), 'a held lock asks the question')) {
    check(/^Tap the numbers: [a-z]+, [a-z]+, [a-z]+$/.test(question.text), `the question is in words: "${question.text}"`);
    for (const digit of question.data) {
      await tapObject('key_' + digit);
      await page.waitForTimeout(250);
    }
  }
  await waitFor(() => scene('Parents'), 10000, 'the right digits open the parent area');
  await page.waitForTimeout(1200);  // the cover lifts
  const title = await dump('title');
  if (check(title && title.text === 'For parents', 'the area is in English')) {
    // Text drawing: the title's box holds the title's blue letters on the pale ground.
    const [left, bottom, w, h] = title.box;
    const inked = await page.evaluate(([x, y, w, h]) => {
      const d = Module.canvas.getContext('2d').getImageData(x, y, w, h).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 140 && d[i] < 80 && d[i + 1] < 120) n++;
      return n;
    }, [Math.round(left), Math.round(720 - bottom - h), Math.round(w), Math.round(h)]);
    check(inked > 500, `the title is drawn in its box (${inked} blue pixels)`);
  }
  await page.screenshot({path: path.join(shots, 'browser-parents.png')});
  mark = trace.length;
  await tapObject('parentLang_ru');
  await waitFor(() => trace.slice(mark).some((e) => e.ev === 'setting' && e.key === 'parentLang' && e.value === 'ru'),
                5000, 'a touch on Русский stores the choice');
  await waitFor(() => trace.slice(mark).some((e) => e.ev === 'scene' && e.name === 'Parents'), 10000,
                'the area shows itself again in the chosen language');
  await page.waitForTimeout(1200);
  const titleRu = await dump('title');
  check(titleRu && titleRu.text === 'Для родителей', 'the area is in Russian at once');

  // A new start on the same English device: Russian, as the parent chose.
  trace.length = 0;
  await page.reload();
  await waitFor(() => scene('Splash'), 60000, 'the page starts again');
  await waitFor(() => scene('ruMainmenu'), 10000, 'after a reload the app starts in Russian');
  check(!scene('enMainmenu'), 'the English menu is not shown after the reload');
} finally {
  await browser.close();
  server.kill();
}
console.log(`browser: ${failures ? 0 : 1} passed, ${failures ? 1 : 0} failed`);
process.exit(failures ? 1 : 0);
