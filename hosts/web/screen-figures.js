// The page's figures at rest and in motion, in headless Chromium on a 390 x 844 phone screen, the page
// served from 127.0.0.1:
//   - the main thread's busy share over 10 s on the makeup screen at rest (DevTools Performance metrics:
//     the growth of TaskDuration over the wall time), and the pictures shown meanwhile;
//   - the pictures shown and the animation frames over 10 s of the home screen (its sparkles move);
//   - the game's speed against real time in the spa of the demo playthrough, played at the clock's pace
//     on a 3x canvas with the CPU slowed 6 times, and the animation frames a second it got.
// Run: node hosts/web/screen-figures.js [--runs=N]   (after cmake --build --preset web)
'use strict';
const path = require('node:path');
const s = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

const runs = Number((process.argv.find(a => a.startsWith('--runs=')) || '--runs=3').split('=')[1]);
const demo = path.join(s.root, 'tools', 'demo', 'demo.script');
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = ms => new Promise(r => setTimeout(r, ms));
// Pictures shown: null for a build that does not count them (run against another build with
// BELLADORA_WEB_DIR for a comparison).
const counters = page => page.evaluate(() => ({frame: window.belladoraFrame || 0, now: performance.now(),
                                               presents: typeof window.belladoraPresents === 'number' ? window.belladoraPresents : null}));

async function tap(cdp, page, x, y) {
  const p = await page.evaluate(([x, y]) => {
    const scale = Math.min(innerWidth / 768, innerHeight / 1024);  // centred, for a build without the box
    const b = window.belladoraPicture ||
      {x: (innerWidth - 768 * scale) / 2, y: (innerHeight - 1024 * scale) / 2, w: 768 * scale, h: 1024 * scale};
    return {x: b.x + x * b.w / 768, y: b.y + (1024 - y) * b.h / 1024};
  }, [x, y]);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]});
  await s.frames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await s.frames(page, 3);
}
const untilFrame = (page, n) => page.waitForFunction(n => window.belladoraFrame >= n, {timeout: 60000, polling: 50}, n);
const untilScreen = (page, name) =>
  page.waitForFunction(name => window.belladoraTrace.some(r => r.kind === 'screen' && r.class === name),
                       {timeout: 120000, polling: 100}, name);

// The busy share and the pictures shown over `ms`; with `countFrames`, the animation frames too, counted
// by the page itself (which keeps the animation frames running, so not on a still screen).
async function measure(page, cdp, ms, countFrames) {
  await cdp.send('Performance.enable');
  if (countFrames) {
    await page.evaluate(() => {
      window.figureFrames = 0;
      window.figureCounting = true;
      const next = () => {
        window.figureFrames++;
        if (window.figureCounting) requestAnimationFrame(next);
      };
      requestAnimationFrame(next);
    });
  }
  const metric = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    const get = name => metrics.find(m => m.name === name).value;
    return {task: get('TaskDuration'), at: get('Timestamp')};
  };
  const a = await metric(), ca = await counters(page), fa = await page.evaluate(() => window.figureFrames || 0);
  await sleep(ms);
  const b = await metric(), cb = await counters(page), fb = await page.evaluate(() => window.figureFrames || 0);
  await page.evaluate(() => { window.figureCounting = false; });
  return {busy: (b.task - a.task) / (b.at - a.at), presents: ca.presents === null ? 'not counted' : cb.presents - ca.presents,
          animationFrames: fb - fa, gameFrames: cb.frame - ca.frame, seconds: b.at - a.at};
}

// Played as a person would, with no test hook (the trace costs work of its own): the screens are
// reached by the game's own timings.
async function atRestAndMoving(browser, url) {
  const {page, cdp} = await s.openPage(browser, url + '?sw=0', {width: 390, height: 844});
  await untilFrame(page, 120);
  const moving = await measure(page, cdp, 10000, true);
  await tap(cdp, page, 382, 209);  // PLAY
  await untilFrame(page, (await counters(page)).frame + 300);  // the stage selection, its interstitial gone
  await tap(cdp, page, 565, 680);  // the makeup section
  await untilFrame(page, (await counters(page)).frame + 180);
  const still = await measure(page, cdp, 10000, false);
  await page.close();
  return {moving, still};
}

async function slowSpa(browser, url) {
  const page = await browser.newPage();
  await page.bringToFront();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 6});
  await page.goto(url + '?trace=1&sw=0&script=/demo.script');
  await untilScreen(page, 'SpaScene');
  const samples = [];
  for (;;) {
    const done = await page.evaluate(() => window.belladoraTrace.some(r => r.kind === 'screen' && r.class === 'MakeUpScene'));
    if (done) break;
    const a = await counters(page), fa = await page.evaluate(() => window.figureFrames || 0);
    if (fa === 0) await page.evaluate(() => {
      window.figureFrames = 1;
      const next = () => { window.figureFrames++; requestAnimationFrame(next); };
      requestAnimationFrame(next);
    });
    await sleep(2000);
    const b = await counters(page), fb = await page.evaluate(() => window.figureFrames);
    if (fa > 0) samples.push({speed: (b.frame - a.frame) / 60 / ((b.now - a.now) / 1000),
                              fps: (fb - fa) / ((b.now - a.now) / 1000)});
  }
  await page.close();
  return samples;
}

(async () => {
  const server = await s.serve({'/demo.script': demo});
  const browser = await s.launch();
  try {
    const rest = [];
    for (let i = 0; i < runs; i++) rest.push(await atRestAndMoving(browser, server.url));
    const pct = x => (100 * x).toFixed(1) + ' %';
    console.log(`makeup screen at rest, 10 s: main thread busy median ${pct(median(rest.map(r => r.still.busy)))} ` +
                `(${rest.map(r => pct(r.still.busy)).join(', ')}); pictures shown ${rest.map(r => r.still.presents).join(', ')} ` +
                `over ${rest.map(r => r.still.gameFrames).join(', ')} game frames`);
    console.log(`home screen (moving), 10 s: pictures shown ${rest.map(r => r.moving.presents).join(', ')} for ` +
                `${rest.map(r => r.moving.animationFrames).join(', ')} animation frames; main thread busy median ` +
                `${pct(median(rest.map(r => r.moving.busy)))}`);
    const spa = await slowSpa(browser, server.url);
    console.log(`spa of the demo at the clock's pace, 3x canvas, CPU slowed 6x: game speed median ` +
                `${median(spa.map(x => x.speed)).toFixed(2)}x real time (min ${Math.min(...spa.map(x => x.speed)).toFixed(2)}), ` +
                `${median(spa.map(x => x.fps)).toFixed(1)} animation frames a second (${spa.length} samples of 2 s)`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
