// The page on the screens of phones and tablets: no black bars (the margins continue the picture's
// backdrop), the page buttons clear of the safe-area insets and of the picture, touches landing where
// the picture is drawn, the turn card on a phone held sideways, a picture shown only when it changed,
// and the end of the game (back twice on home) with its card and its "Play again". They set safe-area
// insets, take screenshots and read the page through the DevTools protocol, so they run in Chromium.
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

const PLAY = [382, 209];           // the home screen's play button, in design points
const MAKEUP_SECTION = [565, 680];  // on the stage selection

const state = page => page.evaluate(() => ({frame: window.belladoraFrame || 0, presents: window.belladoraPresents || 0}));
async function untilFrame(page, n) {
  await page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 30000, polling: 20}, n);
}
const screens = async page => (await s.trace(page)).filter(r => r.kind === 'screen').map(r => r.class);

// Opens the game on a screen of width x height CSS pixels with these safe-area insets.
async function openScreen(width, height, insets = {top: 0, right: 0, bottom: 0, left: 0}, scale = 1) {
  const opened = await s.openPage(browser, server.url + '?trace=1&sw=0', {width, height});
  const {page, cdp} = opened;
  if (scale !== 1) await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true});
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await s.frames(page, 3);
  return opened;
}

// A design point at the page's CSS pixels, through the box the page put the picture in.
function onScreen(page, x, y) {
  return page.evaluate(([x, y]) => {
    const b = window.belladoraPicture;
    return {x: b.x + x * b.w / 768, y: b.y + (1024 - y) * b.h / 1024};
  }, [x, y]);
}

async function tapAt(cdp, page, p) {
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]});
  await s.frames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await s.frames(page, 3);
}
const tap = async (cdp, page, x, y) => tapAt(cdp, page, await onScreen(page, x, y));

const lastDown = async page => (await s.trace(page)).filter(r => r.kind === 'input' && r.type === 'down').pop();

// A screenshot of the page as the player sees it, read back in the page: the rows and columns outside
// the picture whose every pixel is black, how many lie outside, and the mean colour of a band of rows.
async function screenshotLines(page, cdp, bands = []) {
  const {data} = await cdp.send('Page.captureScreenshot', {format: 'png'});
  return page.evaluate(async (png, bands) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const k = img.width / innerWidth, b = window.belladoraPicture;
    const left = Math.floor(b.x * k), top = Math.floor(b.y * k);
    const right = Math.ceil((b.x + b.w) * k), bottom = Math.ceil((b.y + b.h) * k);
    const black = (x, y) => {
      const i = 4 * (y * c.width + x);
      return Math.max(px[i], px[i + 1], px[i + 2]) <= 16;
    };
    const rows = [], cols = [];
    for (let y = 0; y < c.height; y++) {
      if (y >= top && y < bottom) continue;
      let all = true;
      for (let x = 0; x < c.width && all; x++) all = black(x, y);
      if (all) rows.push(y);
    }
    for (let x = 0; x < c.width; x++) {
      if (x >= left && x < right) continue;
      let all = true;
      for (let y = 0; y < c.height && all; y++) all = black(x, y);
      if (all) cols.push(x);
    }
    const mean = ([y0, y1]) => {
      const sum = [0, 0, 0];
      for (let y = Math.round(y0 * k); y < Math.round(y1 * k); y++)
        for (let x = 0; x < c.width; x++)
          for (let j = 0; j < 3; j++) sum[j] += px[4 * (y * c.width + x) + j];
      const n = (Math.round(y1 * k) - Math.round(y0 * k)) * c.width;
      return sum.map(v => v / n);
    };
    return {rows, cols, outsideRows: c.height - (bottom - top), outsideCols: c.width - (right - left),
            bands: bands.map(mean)};
  }, data, bands);
}

const PHONE_INSETS = {top: 47, right: 0, bottom: 34, left: 0};
const LANDSCAPE_INSETS = {top: 0, right: 47, bottom: 21, left: 47};
const TABLET_INSETS = {top: 24, right: 0, bottom: 20, left: 0};

test('no black bars, the page buttons clear of the insets and the picture, touches where the picture is', s.needs('devtools', 'safe-area'), async () => {
  const cases = [
    {what: 'phone', width: 390, height: 844, insets: PHONE_INSETS, scale: 3},
    {what: 'phone held sideways', width: 844, height: 390, insets: LANDSCAPE_INSETS, scale: 1, sideways: true},
    {what: 'tablet', width: 820, height: 1180, insets: TABLET_INSETS, scale: 1},
  ];
  for (const c of cases) {
    const {page, cdp, errors} = await openScreen(c.width, c.height, c.insets, c.scale);
    await untilFrame(page, 150);  // PLAY has slid in
    const box = await page.evaluate(() => window.belladoraPicture);
    assert.ok(Math.abs(box.w / box.h - 0.75) < 1e-9, `${c.what}: a 3:4 picture ${JSON.stringify(box)}`);

    // What the game draws outside the picture, with the turn card put aside for the look.
    await page.evaluate(() => { document.getElementById('turn').style.visibility = 'hidden'; });
    await s.frames(page, 2);
    const lines = await screenshotLines(page, cdp);
    await page.evaluate(() => { document.getElementById('turn').style.visibility = ''; });
    assert.ok(lines.outsideRows + lines.outsideCols > 20, `${c.what}: the screen has margins to look at`);
    assert.deepEqual(lines.rows, [], `${c.what}: black rows`);
    assert.deepEqual(lines.cols, [], `${c.what}: black columns`);

    const rects = await page.evaluate(() => [...document.querySelectorAll('#buttons button')].map(b => b.getBoundingClientRect().toJSON()));
    assert.equal(rects.length, 2);
    for (const r of rects) {
      const where = `${c.what}: button at ${JSON.stringify(r)}, picture ${JSON.stringify(box)}`;
      assert.ok(r.left >= c.insets.left && r.top >= c.insets.top && r.right <= c.width - c.insets.right &&
                r.bottom <= c.height - c.insets.bottom, 'inside the safe area: ' + where);
      const apart = r.right <= box.x || r.left >= box.x + box.w || r.bottom <= box.y || r.top >= box.y + box.h;
      assert.ok(apart, 'off the picture: ' + where);
    }

    if (!c.sideways) {
      // Where the picture is drawn is where it is touched: PLAY through the page's box.
      await tap(cdp, page, ...PLAY);
      await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
      const down = await lastDown(page);
      assert.ok(Math.abs(down.x - PLAY[0]) < 1.5 && Math.abs(down.y - PLAY[1]) < 1.5, `${c.what}: ${JSON.stringify(down)}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the margins follow the screen, and a touch there touches nothing', s.needs('devtools'), async () => {
  const {page, cdp} = await openScreen(390, 844, PHONE_INSETS);
  await untilFrame(page, 150);
  const box = await page.evaluate(() => window.belladoraPicture);
  // The band just below the picture, and the picture's own bottom band above it.
  const bands = [[box.y + box.h, box.y + box.h + 6], [box.y + box.h - 20, box.y + box.h]];
  const near = (margin, edge) => margin.every((v, j) => v < edge[j] && v > 0.45 * edge[j]);

  const home = (await screenshotLines(page, cdp, bands)).bands;
  assert.ok(near(home[0], home[1]), `the margin is the picture's edge dimmed: ${JSON.stringify(home)}`);

  // Under PLAY, below the picture: design points off the frame, no button pressed.
  await tapAt(cdp, page, {x: box.x + PLAY[0] * box.w / 768, y: box.y + box.h + 40});
  const down = await lastDown(page);
  assert.ok(down.y < 0, JSON.stringify(down));
  await untilFrame(page, down.f + 60);
  assert.deepEqual(await screens(page), ['HelloWorld']);

  await tap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await untilFrame(page, (await state(page)).frame + 240);  // the interstitial stand-in has closed itself
  const level = (await screenshotLines(page, cdp, bands)).bands;
  assert.ok(near(level[0], level[1]), `the stage selection's edge dimmed: ${JSON.stringify(level)}`);
  const moved = level[0].reduce((d, v, j) => d + Math.abs(v - home[0][j]), 0);
  assert.ok(moved > 12, `the margin changed with the screen: ${JSON.stringify([home[0], level[0]])}`);
  await page.close();
});

// Headless Chromium keeps every page visible; for the audio state read without giving the page a
// user activation, a raw evaluation.
const audioState = async cdp => (await cdp.send('Runtime.evaluate', {expression: 'Module.SDL2.audioContext.state'})).result.value;
async function untilAudio(cdp, want) {
  for (let i = 0; i < 100; i++) {
    if (want.includes(await audioState(cdp))) return;
    await new Promise(r => setTimeout(r, 50));
  }
  assert.fail(`the audio context never became ${want.join(' or ')}: ${await audioState(cdp)}`);
}

test('a phone turned sideways shows the turn card and the game waits in the background until turned back', s.needs('devtools', 'safe-area'), async () => {
  const {page, cdp, errors} = await openScreen(390, 844, PHONE_INSETS);
  await untilFrame(page, 60);
  await tapAt(cdp, page, {x: 30, y: 500});  // a touch on the backdrop lets the sound start
  await untilAudio(cdp, ['running']);
  const turnShown = () => page.evaluate(() => !document.getElementById('turn').hidden);
  assert.equal(await turnShown(), false);

  await page.setViewport({width: 844, height: 390, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: LANDSCAPE_INSETS});
  await page.waitForFunction(() => !document.getElementById('turn').hidden, {timeout: 5000});
  await s.waitForRecord(page, 'r => r.kind === "input" && r.type === "background"');
  await untilAudio(cdp, ['suspended']);
  // Paused: the sparkles stop, so after the turned picture nothing new is shown while the frames go on.
  await untilFrame(page, (await state(page)).frame + 20);  // the turned picture and its margins are shown
  const paused = await state(page);
  await untilFrame(page, paused.frame + 60);
  assert.equal((await state(page)).presents, paused.presents, 'no new picture while paused');
  // The card takes touches: none reaches the game.
  const inputs = (await s.trace(page)).filter(r => r.kind === 'input').length;
  await tapAt(cdp, page, {x: 422, y: 195});
  assert.equal((await s.trace(page)).filter(r => r.kind === 'input').length, inputs);

  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: PHONE_INSETS});
  await page.waitForFunction(() => document.getElementById('turn').hidden, {timeout: 5000});
  await s.waitForRecord(page, 'r => r.kind === "input" && r.type === "foreground"');
  await untilAudio(cdp, ['running']);
  const records = (await s.trace(page)).filter(r => r.kind !== 'ad');
  const from = records.findIndex(r => r.kind === 'input' && r.type === 'background');
  assert.deepEqual(records.slice(from).filter(r => r.kind !== 'log').map(r => `${r.kind} ${r.type || r.call}`),
                   ['input background', 'appsflyer background', 'appsflyer event', 'adjust pause',
                    'input foreground', 'appsflyer trackAppLaunch', 'adjust resume']);

  // A tablet plays in any shape.
  await page.setViewport({width: 1180, height: 820, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await s.frames(page, 5);
  assert.equal(await turnShown(), false, 'no turn card on a tablet');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a still screen shows no new picture; a moving one shows one every animation frame', s.needs('devtools'), async () => {
  const {page, cdp} = await openScreen(390, 844, PHONE_INSETS);
  // The home screen's sparkles move all the time.
  await untilFrame(page, 120);
  const count = () => page.evaluate(() => new Promise(resolve => {
    const from = window.belladoraPresents;
    let frames = 0;
    const next = () => (++frames > 120 ? resolve({frames: frames - 1, presents: window.belladoraPresents - from})
                                      : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  const moving = await count();
  // A busy machine sometimes hands out two animation frames within one game frame's time: the second
  // has nothing new to show. Drawing at half the rate or less would fail.
  assert.ok(moving.presents >= 0.75 * moving.frames, `moving: ${JSON.stringify(moving)}`);

  // The makeup screen at rest.
  await tap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await untilFrame(page, (await state(page)).frame + 240);  // the sections are in and the interstitial gone
  await tap(cdp, page, ...MAKEUP_SECTION);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "MakeUpScene"');
  await untilFrame(page, (await state(page)).frame + 120);  // the fade is over
  const still = await state(page);
  await new Promise(r => setTimeout(r, 3000));
  const later = await state(page);
  assert.ok(later.frame - still.frame >= 90, `the game went on: ${JSON.stringify([still, later])}`);
  assert.equal(later.presents, still.presents, 'no picture shown twice');
  await page.close();
});

// Back twice on the home screen ends the game.
async function endGame(page) {
  await page.evaluate(() => history.back());
  await s.waitForRecord(page, 'r => r.kind === "input" && r.type === "key"');
  const keys = (await s.trace(page)).filter(r => r.type === 'key').length;
  await untilFrame(page, (await state(page)).frame + 5);
  await page.evaluate(() => history.back());
  await page.waitForFunction(n => window.belladoraTrace.filter(r => r.type === 'key').length > n, {}, keys);
  await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
}

test('back twice on home stops the sound and shows the end card; Play again starts the game anew; then back leaves', s.needs('devtools'), async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(String(e)));
  await page.bringToFront();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await page.goto(server.url + 'icon.svg');  // where the browser's back goes once the game is over
  await page.goto(server.url + '?trace=1&sw=0');
  await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 30000});
  const cdp = await page.createCDPSession();
  await untilFrame(page, 60);
  await tapAt(cdp, page, {x: 30, y: 500});
  await untilAudio(cdp, ['running']);

  await endGame(page);
  const firstExit = (await s.trace(page)).findIndex(r => r.kind === 'exit');
  assert.ok(firstExit >= 0, 'the game recorded its exit');
  await untilAudio(cdp, ['suspended', 'closed']);
  assert.equal(await page.evaluate(() => document.getElementById('end-title').textContent), 'Thanks for playing');

  // Play again, by touch: the launch's records again, on a home screen that plays.
  const launch = records => records.filter(r => r.f === 0 && r.kind !== 'log').map(r => JSON.stringify({...r, f: 0, t: 0}));
  const button = await page.evaluate(() => document.getElementById('again').getBoundingClientRect().toJSON());
  await tapAt(cdp, page, {x: button.x + button.width / 2, y: button.y + button.height / 2});
  await page.waitForFunction(() => document.getElementById('end').hidden, {timeout: 5000});
  const all = await s.trace(page);
  const again = all.slice(firstExit + 1);
  const restartFrame = again[0].f;
  assert.deepEqual(launch(again.filter(r => r.f === restartFrame).map(r => ({...r, f: 0}))), launch(all),
                   'the launch records once more');
  await untilAudio(cdp, ['running']);
  await untilFrame(page, restartFrame + 110);
  await tap(cdp, page, ...PLAY);
  await s.waitForRecord(page, 'r => r.kind === "screen" && r.class === "Level_Screen"');
  await untilFrame(page, (await state(page)).frame + 240);  // the interstitial stand-in has closed itself

  // The back key is the game's again; over again, the browser's back leaves the page.
  await page.evaluate(() => history.back());
  await s.waitForRecord(page, `r => r.kind === "screen" && r.class === "HelloWorld" && r.f > ${restartFrame}`);
  await untilFrame(page, (await state(page)).frame + 60);
  assert.equal(page.url(), server.url + '?trace=1&sw=0');
  await endGame(page);
  assert.equal((await s.trace(page)).filter(r => r.kind === 'exit').length, 2);
  await page.goBack();
  assert.equal(page.url(), server.url + 'icon.svg');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture makes room for the page buttons where it can, and they fade over it where it cannot', s.needs('devtools', 'safe-area'), async () => {
  const {page, cdp} = await openScreen(768, 1024);
  // Screen shapes and insets: the picture 3:4 in the safe area, at most 4 % smaller than the largest
  // that fits, and off the buttons' corner unless they are marked as over it.
  const placed = await page.evaluate(() => [
    [390, 844, {top: 47, right: 0, bottom: 34, left: 0}], [844, 390, {top: 0, right: 47, bottom: 21, left: 47}],
    [820, 1180, {top: 24, right: 0, bottom: 20, left: 0}], [820, 1180, {top: 0, right: 0, bottom: 0, left: 0}],
    [768, 1024, {top: 0, right: 0, bottom: 0, left: 0}], [1024, 768, {top: 0, right: 0, bottom: 0, left: 0}],
    [1280, 720, {top: 0, right: 0, bottom: 0, left: 0}], [360, 480, {top: 20, right: 0, bottom: 20, left: 0}],
    [200, 150, {top: 0, right: 0, bottom: 0, left: 0}], [320, 568, {top: 20, right: 0, bottom: 0, left: 0}],
  ].map(([w, h, inset]) => ({w, h, inset, ...window.belladoraPlacePicture(w, h, inset)})));
  for (const c of placed) {
    const p = c.picture, what = JSON.stringify(c);
    const safe = {x: c.inset.left, y: c.inset.top, w: c.w - c.inset.left - c.inset.right, h: c.h - c.inset.top - c.inset.bottom};
    assert.ok(Math.abs(p.w * 1024 - p.h * 768) < 1e-6, '3:4 ' + what);
    assert.ok(p.x >= safe.x - 1e-9 && p.y >= safe.y - 1e-9 && p.x + p.w <= safe.x + safe.w + 1e-9 &&
              p.y + p.h <= safe.y + safe.h + 1e-9, 'in the safe area ' + what);
    const largest = Math.min(safe.w / 768, safe.h / 1024) * 1024;
    if (c.buttons === 'over') {
      assert.ok(Math.abs(p.h - largest) < 1e-9, 'the whole size when the buttons sit over it ' + what);
      continue;
    }
    assert.ok(p.h >= 0.96 * largest - 1e-9, 'at most 4 % smaller ' + what);
    // The buttons' row: 88 x 40 at 8 px from the safe area's bottom right corner.
    const bx = safe.x + safe.w - 96, by = safe.y + safe.h - 48;
    assert.ok(p.x + p.w <= bx || p.y + p.h <= by, 'off the buttons ' + what);
  }
  assert.deepEqual(placed.map(c => c.buttons),
                   ['below', 'beside', 'below', 'below', 'over', 'beside', 'beside', 'over', 'over', 'below']);

  // A 3:4 screen: the buttons over the picture's corner fade while a finger is on the game.
  const opacity = () => page.evaluate(() => getComputedStyle(document.getElementById('buttons')).opacity);
  assert.equal(await page.evaluate(() => document.getElementById('buttons').className), 'over-picture');
  const p = await onScreen(page, 300, 500);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]});
  await page.waitForFunction(() => getComputedStyle(document.getElementById('buttons')).opacity < 0.2, {timeout: 5000});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForFunction(() => getComputedStyle(document.getElementById('buttons')).opacity === '1', {timeout: 5000});
  assert.equal(await opacity(), '1');
  await page.close();
});
