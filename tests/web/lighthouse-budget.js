// The page against its Lighthouse budget: Lighthouse's default mobile run (a mid-range phone's slower
// CPU and a slow 4G link, both simulated) on the build as hosts/web/serve.sh serves it, compressed.
// Lighthouse's figures move from run to run on a busy machine: each is the median of three runs. Not
// named *.test.js: tools/test.sh runs it after the other browser tests, alone (node --test
// lighthouse-budget.js).
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFile, execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const {root} = require('./support');

const RUNS = 3;
// The phone's targets: performance 0.90 and at most 200 ms of total blocking time, accessibility, best
// practices and SEO 0.95. Lighthouse multiplies each of the page's main-thread tasks by 4 and counts
// what goes over 50 ms, so the start-up is cut into short tasks (a task of 12.5 ms counts): the
// renderer, the launch, each program's link and each image's decode and upload run in tasks of their own
// (hosts/web/main.cpp), and the graphics process is warmed by a worker while the game downloads
// (hosts/web/page/loader.js). `node hosts/web/startup-tasks.js --slowdown=1 --long=12.5 --gpu` lists
// the tasks that still count.
const BUDGET = {performance: 0.90, accessibility: 0.95, 'best-practices': 0.95, seo: 0.95};
const MAX_BLOCKING_MS = 200;

function chromium() {
  if (process.env.BELLADORA_CHROMIUM) return process.env.BELLADORA_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer().once('error', reject).listen(0, '127.0.0.1', () => {
    const {port} = probe.address();
    probe.close(() => resolve(port));
  });
});

// BELLADORA_PORT fixes the server's port (and the browser's debugging port, the next one) on a machine
// where each user keeps to a range of ports.
const fixedPort = Number(process.env.BELLADORA_PORT) || 0;

async function serve() {
  const port = fixedPort || await freePort();
  // BELLADORA_WEB_DIR: another build's folder, as for the other browser tests.
  const dir = process.env.BELLADORA_WEB_DIR ? [process.env.BELLADORA_WEB_DIR] : [];
  const server = spawn('bash', [path.join(root, 'hosts', 'web', 'serve.sh'), '--port', String(port), ...dir],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  await new Promise((resolve, reject) => {
    server.stdout.on('data', d => { if (/Serving/.test(String(d))) resolve(); });
    server.once('exit', code => reject(new Error('serve.sh stopped: ' + code)));
  });
  return {url: `http://127.0.0.1:${port}/`, close: () => server.kill()};
}

// One Lighthouse run in its default (mobile) configuration: the categories' scores and the total
// blocking time.
function lighthouse(url, out) {
  const bin = path.join(__dirname, 'node_modules', 'lighthouse', 'cli', 'index.js');
  // The audio service in the browser's own process, as Chrome on Android runs it: started in a process
  // of its own, as desktop Chrome does, it costs the page's first sound 70 ms more on this machine.
  const flags = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--mute-audio', '--disable-features=AudioServiceOutOfProcess'];
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [bin, url, '--quiet', '--output=json', `--output-path=${out}`,
                                `--chrome-flags=${flags.join(' ')}`, ...(fixedPort ? [`--port=${fixedPort + 1}`] : [])],
             {env: {...process.env, CHROME_PATH: chromium()}, timeout: 180000}, err => {
      if (err) return reject(err);
      const report = JSON.parse(fs.readFileSync(out, 'utf8'));
      if (report.runtimeError) return reject(new Error(report.runtimeError.message));
      const scores = Object.fromEntries(Object.keys(BUDGET).map(k => [k, report.categories[k].score]));
      resolve({scores, blockingMs: report.audits['total-blocking-time'].numericValue});
    });
  });
}

const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let server, work;
before(async () => {
  server = await serve();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-lighthouse-'));
});
after(() => {
  if (server) server.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

test('Lighthouse\'s mobile run stays within the page\'s budget', async () => {
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await lighthouse(server.url, path.join(work, `run-${i}.json`)));
  const got = Object.fromEntries(Object.keys(BUDGET).map(k => [k, median(runs.map(r => r.scores[k]))]));
  const blocking = median(runs.map(r => r.blockingMs));
  const summary = `median of ${RUNS}: ${JSON.stringify(got)}, total blocking time ${blocking.toFixed(0)} ms ` +
                  `(runs: ${runs.map(r => r.blockingMs.toFixed(0)).join(', ')} ms)`;
  console.log(summary);
  for (const [category, least] of Object.entries(BUDGET))
    assert.ok(got[category] >= least, `${category} ${got[category]} below ${least}; ${summary}`);
  assert.ok(blocking <= MAX_BLOCKING_MS, `total blocking time over ${MAX_BLOCKING_MS} ms; ${summary}`);
});
