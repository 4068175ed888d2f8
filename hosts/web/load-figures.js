// First visits over a slow mobile link, measured against hosts/web/serve.sh, which throttles every
// response on one link shared by the page and its service worker (--rate, --latency):
//   - page load (navigation start) to the first frame drawn, median of fresh visits (nothing cached,
//     no service worker), the links' visits interleaved;
//   - the bytes sent before the first frame (every response complete by then, headers included) and
//     in all on a first visit until every pack is in.
// Run: node hosts/web/load-figures.js [--runs=N] [--port=P]   (after cmake --build --preset web;
// uses ports P and P+1, default 8090)
'use strict';
const {spawn} = require('node:child_process');
const path = require('node:path');
const s = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

const arg = (name, fallback) => Number((process.argv.find(a => a.startsWith(`--${name}=`)) || `=${fallback}`).split('=')[1]);
const runs = arg('runs', 5);
const basePort = arg('port', 8090);
const LINKS = [{name: '150 ms, 1.6 Mbit/s', latency: 150, kbit: 1600},
               {name: '560 ms, 1.44 Mbit/s', latency: 560, kbit: 1440}];
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function serve(link, port) {
  const server = spawn('bash', [path.join(__dirname, 'serve.sh'), '--port', String(port), '--rate', String(link.kbit),
                                '--latency', String(link.latency)], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.stdout.on('data', d => { if (/Serving/.test(String(d))) resolve(server); });
    server.once('exit', code => reject(new Error('serve.sh stopped: ' + code)));
  });
}

async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();  // nothing cached, no service worker yet
  const page = await context.newPage();
  await page.bringToFront();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  await page.goto(url, {waitUntil: 'domcontentloaded', timeout: 120000});
  await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 120000, polling: 50});
  const atFirst = await page.evaluate(() => {
    const first = window.belladoraFirstFrameAt;
    const done = performance.getEntriesByType('resource').filter(e => e.responseEnd <= first);
    const nav = performance.getEntriesByType('navigation')[0];
    return {first, bytes: nav.transferSize + done.reduce((n, e) => n + e.transferSize, 0)};
  });
  await page.waitForFunction(() => Object.keys(window.belladoraPacksArrived || {}).length === 6,
                             {timeout: 180000, polling: 200});
  const all = await page.evaluate(() => performance.getEntriesByType('navigation')[0].transferSize +
    performance.getEntriesByType('resource').reduce((n, e) => n + e.transferSize, 0));
  await context.close();
  return {...atFirst, all};
}

(async () => {
  const servers = [];
  for (let i = 0; i < LINKS.length; i++) servers.push(await serve(LINKS[i], basePort + i));
  const browser = await s.launch();
  try {
    const visits = LINKS.map(() => []);
    for (let r = 0; r < runs; r++)
      for (let i = 0; i < LINKS.length; i++) visits[i].push(await firstVisit(browser, `http://127.0.0.1:${basePort + i}/`));
    for (let i = 0; i < LINKS.length; i++) {
      const v = visits[i];
      console.log(`${LINKS[i].name}: first frame median ${(median(v.map(x => x.first)) / 1000).toFixed(2)} s of ${runs} ` +
                  `first visits (${v.map(x => (x.first / 1000).toFixed(2)).join(', ')} s); ` +
                  `${(median(v.map(x => x.bytes)) / 1e6).toFixed(3)} MB sent before it, ` +
                  `${(median(v.map(x => x.all)) / 1e6).toFixed(3)} MB until every pack is in`);
    }
  } finally {
    await browser.close();
    for (const server of servers) server.kill();
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
