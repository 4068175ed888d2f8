// The page's start-up as a phone's slower CPU sees it: a first visit with the CPU slowed 4x (as
// Lighthouse's mobile run does), traced, then every main-thread task of 50 ms or more listed with what
// ran in it (the CPU profile's functions by their own time). Build with BELLADORA_WEB_PROFILING=ON for
// the wasm functions' names. Lighthouse's own run is not slowed but multiplies each task by 4: with
// --slowdown=1 --long=12.5 --gpu (Chromium compositing as Lighthouse's does) the list is of the tasks
// that count against its blocking time.
// Run: node hosts/web/startup-tasks.js [--port=P] [--slowdown=N] [--long=MS] [--gpu] [--out=trace.json] [--dir=SITE]
// (default port 8090)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {spawn} = require('node:child_process');
const s = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

const arg = (name, fallback) => (process.argv.find(a => a.startsWith(`--${name}=`)) || `=${fallback}`).split('=')[1];
const port = Number(arg('port', 8090));
const slowdown = Number(arg('slowdown', 4));
const out = arg('out', '');
const dir = arg('dir', path.join(__dirname, '..', '..', 'build', 'web'));
const LONG_US = 1000 * Number(arg('long', 50));

function serve() {
  const server = spawn('bash', [path.join(__dirname, 'serve.sh'), '--port', String(port), dir],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.stdout.on('data', d => { if (/Serving/.test(String(d))) resolve(server); });
    server.once('exit', code => reject(new Error('serve.sh stopped: ' + code)));
  });
}

// The samples of the renderer's CPU profile as [time in µs, function] pairs.
function samples(events, pid, tid) {
  const nodes = new Map();
  const list = [];
  let time = 0;
  // The main thread's profile: its chunks carry the id of the Profile event started on that thread.
  const ids = new Set(events.filter(e => e.name === 'Profile' && e.pid === pid && e.tid === tid).map(e => e.id));
  for (const e of events) {
    if (e.pid !== pid || !ids.has(e.id)) continue;
    if (e.name === 'Profile') time = e.args.data.startTime;
    if (e.name !== 'ProfileChunk') continue;
    const data = e.args.data;
    const profile = data.cpuProfile || {};
    for (const n of profile.nodes || []) {
      const f = n.callFrame;
      nodes.set(n.id, `${f.functionName || '(anonymous)'} ${f.url ? path.basename(f.url) : ''}`.trim());
    }
    const deltas = data.timeDeltas || [];
    (profile.samples || []).forEach((id, i) => {
      time += deltas[i] || 0;
      list.push([time, id]);
    });
  }
  return list.map(([t, id]) => [t, nodes.get(id) || '?']);
}

(async () => {
  const server = await serve();
  const browser = await s.launch({gpu: process.argv.includes('--gpu')});
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.bringToFront();
    await page.setViewport({width: 412, height: 823, deviceScaleFactor: 1.75, hasTouch: true, isMobile: true});
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
    await page.tracing.start({categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
                                           'toplevel', 'v8.execute', 'disabled-by-default-v8.cpu_profiler',
                                           'blink.user_timing']});
    await page.goto(`http://127.0.0.1:${port}/?sw=0`, {waitUntil: 'load', timeout: 120000});
    await page.waitForFunction('window.belladoraFirstFrameAt !== undefined', {timeout: 120000, polling: 100});
    await new Promise(r => setTimeout(r, 3000));
    const firstFrame = await page.evaluate(() => window.belladoraFirstFrameAt);
    const raw = Buffer.from(await page.tracing.stop()).toString();
    if (out) fs.writeFileSync(out, raw);
    const events = JSON.parse(raw).traceEvents;
    const start = events.find(e => e.name === 'navigationStart' || e.name === 'TracingStartedInBrowser');
    const main = events.find(e => e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
                                  events.some(x => x.pid === e.pid && x.name === 'ProfileChunk'));
    const tasks = events.filter(e => e.pid === main.pid && e.tid === main.tid && e.name === 'RunTask' &&
                                     e.dur >= LONG_US);
    const prof = samples(events, main.pid, main.tid);
    console.log(`first frame at ${firstFrame.toFixed(0)} ms (CPU ${slowdown}x slower); tasks of ${LONG_US / 1000} ms or more:`);
    let blocking = 0;
    for (const t of tasks) {
      blocking += t.dur / 1000 - LONG_US / 1000;
      const own = new Map();
      for (const [time, fn] of prof) if (time >= t.ts && time < t.ts + t.dur) own.set(fn, (own.get(fn) || 0) + 1);
      const total = [...own.values()].reduce((a, b) => a + b, 0) || 1;
      const top = [...own].sort((a, b) => b[1] - a[1]).slice(0, 8)
        .map(([fn, n]) => `${fn} ${(100 * n / total).toFixed(0)}%`).join(', ');
      console.log(`  at ${((t.ts - start.ts) / 1000).toFixed(0)} ms: ${(t.dur / 1000).toFixed(0)} ms  ${top}`);
    }
    console.log(`blocking (each task's time over ${LONG_US / 1000} ms): ${blocking.toFixed(0)} ms`);
  } finally {
    await browser.close();
    server.kill();
  }
})().catch(e => { console.error(e); process.exit(1); });
