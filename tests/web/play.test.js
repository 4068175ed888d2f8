// The browser build played as a child would, in the engine named by BELLADORA_BROWSER: touches and clicks,
// the page hidden and shown, the browser's back, sound after the first gesture; checked through the game's
// own records (?trace=1). A test needing a call an engine lacks says so and is skipped there.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

let server, browser;
before(async () => {
  server = await s.serve();
  browser = await s.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Design points of the buttons, as the demo script touches them.
const PLAY = [382, 209];
const SPA = [190, 680];
const BACK = [104, 247];  // the stage selection's back button

const lastFrame = page => page.evaluate(() => window.belladoraFrame || 0);

// Waits until the game has run to frame n.
async function untilFrame(page, n) {
  await page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 30000, polling: 20}, n);
}

const screens = async page => (await s.trace(page)).filter(r => r.kind === 'screen').map(r => r.class);

async function playIntoSpa(page, tap) {
  await untilFrame(page, 110);  // PLAY has slid in
  await tap(...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await untilFrame(page, (await lastFrame(page)) + 200);  // every section of the stage selection in place
  await tap(...SPA);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "SpaScene"');
}

test('the page loads with no console error and draws the home screen', async () => {
  const {page, errors} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 30);
  const state = await page.evaluate(() => ({
    error: document.getElementById('error').hidden ? '' : document.getElementById('error').textContent,
    loading: document.getElementById('loading').hidden,
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }));
  assert.equal(state.error, '');
  assert.equal(state.loading, true, 'the loading bar goes once the first frame is drawn');
  assert.deepEqual(state.canvas, [768, 1024]);
  assert.deepEqual(await screens(page), ['HelloWorld']);
  assert.deepEqual(errors, []);
  await page.close();
});

// The home screen as the browser shows it, against headless Chromium's at about the same frame (the
// backdrop moves a little: a few hundredths of the pixels change in a second).
test('the home screen looks as it does in Chromium', {skip: s.engine === 'chromium' && 'Chromium is the reference'}, async () => {
  const {page, errors} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 150);
  const here = 'data:image/png;base64,' + (await page.screenshot()).toString('base64');
  const frame = await lastFrame(page);
  const chromium = await require('./engines/chromium').launch();
  let there;
  try {
    const ref = await chromium.newPage();
    await ref.setViewport({width: 768, height: 1024, deviceScaleFactor: 1});
    await ref.goto(server.url + '?trace=1');
    await untilFrame(ref, frame);
    there = 'data:image/png;base64,' + (await ref.screenshot()).toString('base64');
  } finally {
    await chromium.close();
  }
  const d = await s.pictureDistance(page, here, there);
  assert.ok(d.mean < 3 && d.far < 0.03, `mean difference ${d.mean.toFixed(2)}, ${(100 * d.far).toFixed(2)} % of pixels far off`);
  assert.deepEqual(errors, []);
  await page.close();
});

// A browser without WebGL (switched off, or out of contexts) still gets the game, drawn by SDL in a 2D canvas.
test('without WebGL the game draws in software and plays', async () => {
  const noGL = await s.launch({webgl: false});
  try {
    const {page, errors, cdp} = await s.openPage(noGL, server.url + '?trace=1&sw=0');
    assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl')), false,
                 'WebGL is off');
    await untilFrame(page, 110);
    assert.equal(await page.evaluate(() => document.getElementById('error').hidden), true, 'no error shown');
    const drawn = 'data:image/png;base64,' + (await page.screenshot()).toString('base64');
    const blank = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 768;
      c.height = 1024;
      return c.toDataURL();
    });
    assert.ok((await s.pictureDistance(page, drawn, blank)).far > 0.5, 'the home screen is drawn');
    await s.touchTap(cdp, page, ...PLAY);
    await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await noGL.close();
  }
});

// Older phones and tablets lack one API or another; the page tests for each before use.
const without = [
  ['pointer events (touch and mouse events instead)', `delete window.PointerEvent;
    const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
      if (!type.startsWith('pointer')) add.call(this, type, ...rest);
    };`, async (page, cdp) => {
    await untilFrame(page, 110);
    await s.touchTap(cdp, page, ...PLAY);
    await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
    await untilFrame(page, (await lastFrame(page)) + 200);
    await s.mouseClick(page, ...BACK);
    await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "HelloWorld" && r.f > 0');
    const inputs = (await s.trace(page)).filter(r => r.kind === 'input').map(r => r.type);
    assert.deepEqual(inputs, ['down', 'up', 'down', 'up'], 'each touch and click once');
  }],
  ['the fullscreen API (the button goes)', 'delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen',
   async page => assert.equal(await page.evaluate(() => document.getElementById('fullscreen').hidden), true)],
  ['ResizeObserver', 'delete window.ResizeObserver', async page => {
    await page.setViewport({width: 600, height: 900, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await page.waitForFunction(() => document.getElementById('canvas').width === 600, {timeout: 5000});
    assert.equal(await page.evaluate(() => document.getElementById('error').hidden), true, 'no error shown');
    await untilFrame(page, 30);
  }],
  ['WebAssembly (a clear message)', 'delete window.WebAssembly', async page => {
    assert.match(await page.evaluate(() => document.getElementById('error').textContent), /no WebAssembly/);
    assert.equal(await page.evaluate(() => window.belladoraFirstFrameAt), undefined);
  }],
];
test('a browser without an API the page uses still gets a working page', s.needs('preload-script'), async t => {
  for (const [what, remove, check] of without) {
    await t.test(what, async () => {
      const page = await browser.newPage();
      await page.setViewport({width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
      await page.evaluateOnNewDocument(remove);
      await page.goto(server.url + '?trace=1&sw=0');
      await s.rawWaitFor(page, 'window.belladoraFirstFrameAt !== undefined || !document.getElementById("error").hidden');
      await check(page, await s.touchSession(page));
      await page.close();
    });
  }
});

test('touches play from the home screen through stage selection into the spa', async () => {
  const {page, errors, cdp} = await s.openPage(browser, server.url + '?trace=1');
  await playIntoSpa(page, (x, y) => s.touchTap(cdp, page, x, y));
  assert.deepEqual(await screens(page), ['HelloWorld', 'Level_Screen', 'SpaScene']);
  // each touch arrives once, at the design point touched (the first finger only)
  const inputs = (await s.trace(page)).filter(r => r.kind === 'input');
  assert.deepEqual(inputs.map(r => r.type), ['down', 'up', 'down', 'up']);
  assert.ok(Math.abs(inputs[0].x - PLAY[0]) < 1.5 && Math.abs(inputs[0].y - PLAY[1]) < 1.5, JSON.stringify(inputs[0]));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a second finger is ignored while the first is down', s.needs('multi-touch'), async () => {
  const {page, cdp} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 30);
  const a = s.toPage(page, 100, 100), b = s.toPage(page, 600, 900);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: a.x, y: a.y, id: 1}]});
  await s.frames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart',
                                              touchPoints: [{x: a.x, y: a.y, id: 1}, {x: b.x, y: b.y, id: 2}]});
  await s.frames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [{x: a.x, y: a.y, id: 1}]});
  await s.frames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await s.frames(page, 3);
  const inputs = (await s.trace(page)).filter(r => r.kind === 'input');
  assert.deepEqual(inputs.map(r => r.type), ['down', 'up']);
  assert.ok(inputs.every(r => Math.abs(r.x - 100) < 1.5 && Math.abs(r.y - 100) < 1.5), JSON.stringify(inputs));
  await page.close();
});

test('mouse clicks play from the home screen through stage selection into the spa', async () => {
  const {page, errors} = await s.openPage(browser, server.url + '?trace=1', {touch: false});
  await playIntoSpa(page, (x, y) => s.mouseClick(page, x, y));
  assert.deepEqual(await screens(page), ['HelloWorld', 'Level_Screen', 'SpaScene']);
  assert.deepEqual(errors, []);
  await page.close();
});

async function openSized(size) {
  const page = await browser.newPage();
  await page.bringToFront();
  await page.setViewport({...size, hasTouch: true, isMobile: true});
  await page.goto(server.url + '?trace=1');
  await page.waitForFunction('window.belladoraFirstFrameAt !== undefined');
  return {page, cdp: await s.touchSession(page)};
}
const canvasSize = page => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
const lastDown = async page => (await s.trace(page)).filter(r => r.kind === 'input' && r.type === 'down').pop();
const near = (r, x, y) => Math.abs(r.x - x) < 3 && Math.abs(r.y - y) < 3;

test('touches land through the letterbox of a wide window', async () => {
  const {page, cdp} = await openSized({width: 1200, height: 800, deviceScaleFactor: 1});
  await untilFrame(page, 110);
  assert.deepEqual(await canvasSize(page), [1200, 800]);
  await s.touchTap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  assert.ok(near(await lastDown(page), ...PLAY), JSON.stringify(await lastDown(page)));
  await page.close();
});

test('touches land on a 3x phone after turning to it from a wide window', s.needs('device-pixel-ratio'), async () => {
  const {page, cdp} = await openSized({width: 1200, height: 800, deviceScaleFactor: 1});
  await untilFrame(page, 110);
  await s.touchTap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  await untilFrame(page, (await lastFrame(page)) + 200);  // the interstitial stand-in has closed itself
  assert.deepEqual(await canvasSize(page), [1170, 2532], 'the canvas follows the new size at the new density');
  await s.touchTap(cdp, page, ...BACK);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "HelloWorld" && r.f > 0');
  assert.ok(near(await lastDown(page), ...BACK), JSON.stringify(await lastDown(page)));
  await page.close();
});

// Headless Chromium keeps every page visible; the page is told it is hidden as a browser tells it.
function setHidden(page, hidden) {
  return page.evaluate(hidden => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Read without giving the page a user activation, which would let the sound start by itself.
async function untilAudio(page, state) {
  await s.rawWaitFor(page, `Module.SDL2.audioContext.state === ${JSON.stringify(state)}`, 5000);
}

// The browser holds the sound back until a gesture (Chromium and Firefox are told to, as phones do), and
// every kind of gesture lets it start: a mouse's mousedown never fires on the canvas, whose pointerdown
// handler cancels it.
const gestures = [
  ['a touch', async (page, cdp) => s.touchTap(cdp, page, 30, 500)],
  ['a mouse click', async page => s.mouseClick(page, 30, 500)],
  ['a key', async page => page.keyboard.press('Enter')],
];
test('the sound starts after the first gesture of any kind, and not before', async t => {
  for (const [what, gesture] of gestures) {
    await t.test(what, async () => {
      const {page, errors, cdp} = await s.openPage(browser, server.url + '?trace=1');
      await s.rawWaitFor(page, 'window.belladoraFrame >= 60');
      // Before a gesture the page has not opened its sound at all, or holds it suspended.
      assert.ok(['none', 'suspended'].includes(await s.audioState(page)), 'no sound before a gesture');
      await gesture(page, cdp);
      await untilAudio(page, 'running');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('hiding the page sends the game to the background and stops the sound, showing it brings both back', async () => {
  const {page, errors, cdp} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 30);
  await s.touchTap(cdp, page, 30, 500);  // a touch on the backdrop lets the sound start
  await untilAudio(page, 'running');
  await setHidden(page, true);
  await untilAudio(page, 'suspended');
  let records = (await s.trace(page)).filter(r => r.kind !== 'ad');
  let from = records.findIndex(r => r.kind === 'input' && r.type === 'background');
  assert.ok(from >= 0, 'a background input');
  assert.deepEqual(records.slice(from + 1).map(r => `${r.kind} ${r.call}`),
                   ['appsflyer background', 'appsflyer event', 'adjust pause']);
  await setHidden(page, false);
  await untilAudio(page, 'running');
  records = (await s.trace(page)).filter(r => r.kind !== 'ad');
  from = records.findIndex(r => r.kind === 'input' && r.type === 'foreground');
  assert.ok(from >= 0, 'a foreground input');
  assert.deepEqual(records.slice(from + 1).map(r => `${r.kind} ${r.call}`),
                   ['appsflyer trackAppLaunch', 'adjust resume']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the browser\'s back and Escape are the back key', async () => {
  const {page, errors, cdp} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 110);
  await s.touchTap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await untilFrame(page, (await lastFrame(page)) + 200);  // the interstitial stand-in has closed itself
  await page.evaluate(() => history.back());
  await s.waitForRecord(page, 'r => r.kind === "input" && r.type === "key" && r.key === "back"');
  assert.equal(page.url(), server.url + '?trace=1', 'the page stays');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.belladoraTrace.filter(r => r.type === 'key').length === 2, {timeout: 5000});
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture button saves a PNG of the screen', async () => {
  const {page} = await s.openPage(browser, server.url + '?trace=1');
  await untilFrame(page, 30);
  const png = await page.evaluate(() => new Promise(resolve => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      fetch(this.href).then(r => r.arrayBuffer()).then(b => resolve({name: this.download, head: [...new Uint8Array(b).slice(0, 8)], size: b.byteLength}));
    };
    document.getElementById('save').click();
  }));
  assert.match(png.name, /^belladora-\d{8}-\d{6}\.png$/);
  assert.deepEqual(png.head, [137, 80, 78, 71, 13, 10, 26, 10]);
  assert.ok(png.size > 10000, `a picture, not an empty file: ${png.size} bytes`);
  await page.close();
});

// Offline as a phone in a tunnel is: the server is gone, not merely slow.
test('after the first visit the game starts offline', async () => {
  const own = await s.serve();
  const page = await browser.newPage();
  try {
    await page.goto(own.url);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null, {timeout: 20000});
    await page.waitForFunction(async () => (await caches.keys()).length > 0 &&
                                            (await (await caches.open((await caches.keys())[0])).keys()).length >= 9,
                               {timeout: 20000});
    own.close();
    await page.goto(own.url + '?trace=1');
    await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 20000});
    assert.deepEqual((await s.trace(page)).filter(r => r.kind === 'screen').map(r => r.class), ['HelloWorld']);
    const gone = await page.evaluate(url => fetch(url + 'not-cached').then(() => 'reached', () => 'unreachable'), own.url);
    assert.equal(gone, 'unreachable', 'the server really is gone');
  } finally {
    own.close();
    await page.close();
  }
});

test('a script that cannot be fetched or read is reported on the page', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const bad = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-web-bad-')), 'bad.script');
  fs.writeFileSync(bad, 'wait 1\ntap here 2\n');
  const own = await s.serve({'/bad.script': bad});
  try {
    for (const [query, says] of [['?script=/absent.script', /cannot fetch the script \/absent\.script: 404/],
                                 ['?script=/bad.script', /script: line 2/]]) {
      const {page, errors} = await s.openPage(browser, own.url + query);
      const shown = await page.evaluate(() => document.getElementById('error').hidden ? '' : document.getElementById('error').textContent);
      assert.match(shown, says);
      assert.ok(errors.some(e => says.test(e)), 'also in the console');
      await page.close();
    }
  } finally {
    own.close();
    fs.rmSync(path.dirname(bad), {recursive: true, force: true});
  }
});
