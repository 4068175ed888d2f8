// How the page loads on a slow link: the first frame after the home screen's pack alone, a screen whose
// packs are still on their way waiting on a loading card, and every screen playing offline after one
// visit. Packs "on their way" are held back by the server until the test lets them go.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const zlib = require('node:zlib');
const path = require('node:path');
const s = require('./support');
const {gatedServer} = require('./gated_server');

const PACKS = ['home', 'level', 'spa', 'makeup', 'dressup', 'final'];
const packFile = name => `belladora-${name}.data`;
const PLAY = [382, 209];
const SPA = [190, 680];

let browser;
before(async () => { browser = await s.launch(); });
after(async () => { if (browser) await browser.close(); });

const arrived = page => page.evaluate(() => Object.keys(window.belladoraPacksArrived || {}));
const frame = page => page.evaluate(() => window.belladoraFrame || 0);
const waiting = page => page.evaluate(() => !document.getElementById('waiting').hidden);
const screens = async page => (await s.trace(page)).filter(r => r.kind === 'screen').map(r => r.class);
// The engine's own complaints: a picture or a sound it could not load.
const errorLogs = async page => (await s.trace(page)).filter(r => r.kind === 'log' && r.tag === 'engine');

test('the first frame comes after the home screen\'s pack, before the other screens\' packs', async () => {
  const server = await gatedServer();
  for (const name of PACKS.slice(1)) server.hold(packFile(name));
  try {
    const {page, errors} = await s.openPage(browser, server.url + '?trace=1&sw=0');
    await page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 20000}, 30);  // and it plays on
    assert.deepEqual(await arrived(page), ['home']);
    assert.ok(server.requested.has(packFile('level')), 'the next screen\'s pack is on its way');
    const card = await page.evaluate(() => ({hidden: document.getElementById('loading').hidden,
                                             bar: document.getElementById('loading').getAttribute('aria-valuenow')}));
    assert.deepEqual(card, {hidden: true, bar: '100'}, 'the bar was full when the card went');

    for (const name of PACKS.slice(1)) server.release(packFile(name));
    await page.waitForFunction(n => Object.keys(window.belladoraPacksArrived).length === n, {timeout: 20000},
                               PACKS.length);
    const times = await page.evaluate(() => ({first: window.belladoraFirstFrameAt, packs: window.belladoraPacksArrived}));
    assert.deepEqual(Object.keys(times.packs), PACKS, 'in order, the next screen\'s first');
    for (const name of PACKS.slice(1)) assert.ok(times.packs[name] > times.first, name);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    server.close();
  }
});

test('a screen entered before its packs arrived waits on the loading card, then plays', async () => {
  const server = await gatedServer();
  server.hold(packFile('level'));
  try {
    const {page, errors, cdp} = await s.openPage(browser, server.url + '?trace=1&sw=0');
    await page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 20000}, 110);  // PLAY has slid in
    await s.touchTap(cdp, page, ...PLAY);
    assert.equal(await waiting(page), true, 'the loading card shows');
    const held = await frame(page);
    await s.frames(page, 30);
    assert.equal(await frame(page), held, 'the game waits');
    assert.deepEqual(await screens(page), ['HelloWorld']);
    assert.equal((await s.trace(page)).filter(r => r.kind === 'input').length, 0, 'the touch is held');

    server.release(packFile('level'));
    await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
    assert.equal(await waiting(page), false);
    const down = (await s.trace(page)).find(r => r.kind === 'input' && r.type === 'down');
    assert.ok(Math.abs(down.x - PLAY[0]) < 3 && Math.abs(down.y - PLAY[1]) < 3, JSON.stringify(down));
    assert.equal(down.f, held, 'delivered on the frame it was held at');

    // the stages' packs follow the stage selection's: the spa plays with its own pictures
    await page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 20000}, held + 200);
    await s.touchTap(cdp, page, ...SPA);
    await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "SpaScene"');
    assert.deepEqual(await errorLogs(page), [], 'no picture or sound was missing');
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    server.close();
  }
});

test('after one visit every screen plays offline', async () => {
  const server = await gatedServer();
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    await page.waitForFunction(n => Object.keys(window.belladoraPacksArrived || {}).length === n, {timeout: 30000},
                               PACKS.length);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async last => {
      const keys = await caches.keys();
      return keys.length === 1 && !!(await (await caches.open(keys[0])).match(last));
    }, {timeout: 30000, polling: 100}, packFile(PACKS[PACKS.length - 1]));
    server.close();  // no server at all from here on

    // The demo script goes through every screen; it comes in the address itself.
    const demo = fs.readFileSync(path.join(s.root, 'tools', 'demo', 'demo.script'));
    const script = encodeURIComponent('data:text/plain;base64,' + demo.toString('base64'));
    await page.goto(server.url + '?trace=1&speed=8&script=' + script);
    await page.waitForFunction('window.belladoraScriptFinished === true || !document.getElementById("error").hidden',
                               {timeout: 240000, polling: 200});
    const shown = await page.evaluate(() => document.getElementById('error').textContent);
    assert.equal(shown, '');
    assert.deepEqual([...new Set(await screens(page))].sort(),
                     ['DressUpScene', 'Final', 'HelloWorld', 'Level_Screen', 'MakeUpScene', 'SpaScene']);
    assert.deepEqual(await errorLogs(page), [], 'no picture or sound was missing');
  } finally {
    server.close();
    await page.close();
  }
});

// PNG pixels as B, G, R, A bytes, by the format's own rules (8-bit RGB or RGBA, not interlaced): the
// reference the browser's decoder must match byte for byte, as the game's own decoder does.
function pngPixels(file) {
  const bytes = fs.readFileSync(file);
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20), colour = bytes[25];
  assert.equal(bytes[28], 0, `${file}: not interlaced`);
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') idat.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const channels = colour === 6 ? 4 : 3, stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  const out = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    out[i * 4] = rows[i * channels + 2];
    out[i * 4 + 1] = rows[i * channels + 1];
    out[i * 4 + 2] = rows[i * channels];
    out[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return {width, height, out};
}

// The page makes the WebGL context ahead of SDL, in a task of its own, and a canvas hands back the context
// it has whatever a later call asks: the page must ask for what SDL asks for, or SDL would draw into a
// context it did not choose.
test('the WebGL context the page makes ahead has the attributes SDL asks for', s.needs('preload-script'), async () => {
  const server = await s.serve();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.contextsAsked = [];
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, attributes) {
        if (type === 'webgl' && attributes) window.contextsAsked.push({...attributes});
        return get.call(this, type, attributes);
      };
    });
    await page.goto(server.url + '?sw=0', {waitUntil: 'load'});
    await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 30000});
    // Unset attributes are WebGL's defaults.
    const asked = await page.evaluate(() => window.contextsAsked.map(a => ({
      alpha: a.alpha !== false, depth: a.depth !== false, stencil: a.stencil === true,
      antialias: a.antialias !== false, premultipliedAlpha: a.premultipliedAlpha !== false,
      preserveDrawingBuffer: a.preserveDrawingBuffer === true})));
    assert.equal(asked.length, 2, `the page's context, then SDL's: ${JSON.stringify(asked)}`);
    assert.deepEqual(asked[1], asked[0]);
    await page.close();
  } finally {
    server.close();
  }
});

// Read through a script run before the page's own, which only the DevTools protocol gives reliably here;
// in the other engines the home screen's picture is compared with Chromium's instead (play.test.js).
test('the home screen\'s pictures the browser decodes off the main thread are the files\' exact pixels',
     s.needs('devtools'), async () => {
  const server = await s.serve();
  try {
    const page = await browser.newPage();
    // The page lets its decoded pictures go at the first frame: keep a copy of each as it comes.
    await page.evaluateOnNewDocument(() => {
      window.decodedCopies = {};
      let map;
      Object.defineProperty(window, 'belladoraDecoded', {configurable: true, get: () => map, set: m => {
        map = m;
        const set = m.set.bind(m);
        m.set = (key, d) => {
          window.decodedCopies[key] = {width: d.width, height: d.height, pixels: Array.from(d.pixels)};
          return set(key, d);
        };
      }});
    });
    await page.goto(server.url + '?sw=0', {waitUntil: 'load'});
    await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 30000});
    const copies = await page.evaluate(() => window.decodedCopies);
    const assets = path.join(s.root, 'build', 'web-cmake', 'assets');
    for (const name of ['mainscreen_bg.png', 'mainscreen_play_btn.png', 'blank.png']) {
      const got = copies['/assets/' + name];
      assert.ok(got, `${name} was decoded by the page`);
      const want = pngPixels(path.join(assets, name));
      assert.deepEqual([got.width, got.height], [want.width, want.height], name);
      assert.ok(Buffer.from(got.pixels).equals(want.out), `${name}: the same pixels`);
    }
    await page.close();
  } finally {
    server.close();
  }
});
