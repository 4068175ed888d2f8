// How the page loads on a slow link: the first frame after the home screen's pack alone, a screen whose
// packs are still on their way waiting on a loading card, and every screen playing offline after one
// visit. Packs "on their way" are held back by the server until the test lets them go.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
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
