// The browser build's figures, in headless Chromium with the page served from 127.0.0.1:
//   - page load to the first frame drawn (median of fresh visits);
//   - everything the first visit downloads, each file gzip-compressed (as a server would send it);
//   - the game's own work per animation frame (its frames' updates and the draw submission) on each spa
//     page of the demo playthrough, played at the clock's pace: p50, p95 and max; and the frame interval.
// Run: node hosts/web/figures.js [--runs N]   (after cmake --build --preset web)
'use strict';
const path = require('node:path');
const zlib = require('node:zlib');
const s = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

const onlyLoad = process.argv.includes("--load-only");
const runs = Number((process.argv.find(a => a.startsWith('--runs=')) || '--runs=5').split('=')[1]);
const demo = path.join(s.root, 'tools', 'demo', 'demo.script');
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => {
  const v = [...xs].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor(p * v.length))];
};

async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();  // nothing cached, no service worker yet
  const page = await context.newPage();
  await page.bringToFront();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  // What was downloaded, by URL; the bytes are the served files themselves (a response's body is not
  // always kept once the page has consumed it, as the wasm's streaming compile does).
  const bodies = new Map();
  page.on('response', r => {
    const file = path.join(s.site, decodeURIComponent(new URL(r.url()).pathname).replace(/\/$/, '/index.html'));
    if (r.status() === 200 && file.startsWith(s.site + path.sep)) bodies.set(r.url(), require('node:fs').readFileSync(file));
  });
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 30000});
  const firstFrame = await page.evaluate(() => window.belladoraFirstFrameAt);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await new Promise(r => setTimeout(r, 500));
  await context.close();
  return {firstFrame, bodies};
}

async function spaFrames(browser, url) {
  const page = await browser.newPage();
  await page.bringToFront();
  await page.setViewport({width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await page.goto(url + '?trace=1&stats=1&sw=0&script=/demo.script');
  // Played at the clock's pace: stop once the spa is over (the makeup stage starts).
  await page.waitForFunction(() => window.belladoraTrace.some(r => r.kind === 'screen' && r.class === 'MakeUpScene'),
                             {timeout: 120000, polling: 500});
  const {frames, trace} = await page.evaluate(() => ({frames: window.belladoraFrames, trace: window.belladoraTrace}));
  await page.close();
  // Spa pages: from the spa's first frame, a new page at each touch of the next arrow (714, 235).
  const spaStart = trace.find(r => r.kind === 'screen' && r.class === 'SpaScene').f;
  const spaEnd = trace.find(r => r.kind === 'screen' && r.class === 'MakeUpScene').f;
  const bounds = [spaStart, ...trace.filter(r => r.kind === 'input' && r.type === 'up' && r.f > spaStart && r.f < spaEnd &&
                                                 Math.abs(r.x - 714) < 1 && Math.abs(r.y - 235) < 1).map(r => r.f), spaEnd];
  const pages = [];
  for (let i = 0; i + 1 < bounds.length; i++) {
    const work = frames.filter(f => f.frame > bounds[i] && f.frame <= bounds[i + 1]).map(f => f.ms);
    if (work.length) pages.push({page: i + 1, samples: work.length, p50: pct(work, 0.5), p95: pct(work, 0.95), max: Math.max(...work)});
  }
  const spa = frames.filter(f => f.frame > spaStart && f.frame <= spaEnd);
  const intervals = spa.slice(1).map((f, i) => f.at - spa[i].at);
  const perStep = spa.map(f => f.frames);
  return {pages, interval: {p50: pct(intervals, 0.5), p95: pct(intervals, 0.95), max: Math.max(...intervals)},
          multiFrameSteps: perStep.filter(n => n > 1).length, steps: perStep.length};
}

(async () => {
  const server = await s.serve({'/demo.script': demo});
  const browser = await s.launch();
  try {
    const loads = [];
    let download = null;
    for (let i = 0; i < runs; i++) {
      const v = await firstVisit(browser, server.url);
      loads.push(v.firstFrame);
      // every visit is a first visit; the union keeps a response the protocol did not report once
      download = new Map([...(download || []), ...v.bodies]);
    }
    // The worker and the manifest are fetched outside the page's own requests.
    for (const name of ['sw.js', 'manifest.webmanifest']) {
      const url = server.url + name;
      if (!download.has(url)) download.set(url, require('node:fs').readFileSync(path.join(s.site, name)));
    }
    let raw = 0, gz = 0;
    const files = [];
    for (const [url, body] of download) {
      const z = zlib.gzipSync(body, {level: 9}).length;
      raw += body.length;
      gz += z;
      files.push(`${new URL(url).pathname} ${(body.length / 1e6).toFixed(3)} MB -> ${(z / 1e6).toFixed(3)} MB`);
    }
    console.log(`page load to first frame: median ${median(loads).toFixed(0)} ms of ${runs} fresh visits ` +
                `(${loads.map(x => x.toFixed(0)).join(', ')})`);
    console.log(`first visit downloads: ${download.size} files, ${(raw / 1e6).toFixed(2)} MB, ` +
                `${(gz / 1e6).toFixed(2)} MB gzip-compressed`);
    for (const f of files) console.log('  ' + f);
    if (onlyLoad) return;
    const spa = await spaFrames(browser, server.url);
    for (const p of spa.pages)
      console.log(`spa page ${p.page}: game work per animation frame p50 ${p.p50.toFixed(2)} ms, ` +
                  `p95 ${p.p95.toFixed(2)} ms, max ${p.max.toFixed(2)} ms (${p.samples} frames)`);
    const busiest = spa.pages.reduce((a, b) => (b.p95 > a.p95 ? b : a));
    console.log(`busiest spa page: ${busiest.page}, p95 ${busiest.p95.toFixed(2)} ms`);
    console.log(`frame interval in the spa: p50 ${spa.interval.p50.toFixed(1)} ms, p95 ${spa.interval.p95.toFixed(1)} ms, ` +
                `max ${spa.interval.max.toFixed(1)} ms; ${spa.multiFrameSteps} of ${spa.steps} animation frames ran ` +
                `more than one game frame`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
