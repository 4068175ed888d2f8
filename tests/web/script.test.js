// The demo playthrough played in the page (?script=) gives the simulator's records frame for frame, and
// the page's pictures at each screen look like the simulator's.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const s = require('./support');

const demo = path.join(s.root, 'tools', 'demo', 'demo.script');
const sim = process.env.BELLADORA_SIM || path.join(s.root, 'build', 'web-cmake', 'native', 'belladora-sim');
const assets = process.env.BELLADORA_ASSETS || path.join(s.root, 'build', 'web-cmake', 'assets');

let server, browser, work, simRecords, simShots;
before(async () => {
  // The simulator writes the script's screenshots relative to where it runs.
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-web-demo-'));
  const names = fs.readFileSync(demo, 'utf8').split('\n').map(l => /^screenshot\s+(\S+)/.exec(l.trim()))
    .filter(Boolean).map(m => m[1]);
  for (const n of names) fs.mkdirSync(path.join(work, path.dirname(n)), {recursive: true});
  execFileSync(sim, ['--assets', assets, '--script', demo, '--trace', path.join(work, 'trace.jsonl')], {cwd: work});
  simRecords = fs.readFileSync(path.join(work, 'trace.jsonl'), 'utf8').split('\n').filter(Boolean).map(l => JSON.parse(l));
  simShots = names;
  const extra = {'/demo.script': demo};
  for (const n of names) extra['/sim/' + n] = path.join(work, n);
  server = await s.serve(extra);
  browser = await s.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

// Everything the game did, in its frames; log lines are the host's own business.
const game = records => records.filter(r => r.kind !== 'log');
// Input points match within a thousandth of a design point (an interpolated drag point may round to the
// neighbouring float in the two compilers), judged by their difference: rounding both sides would part
// two values either side of a rounding edge. Everything else matches exactly.
function sameRecord(a, b) {
  if (!a || !b || a.kind !== b.kind) return false;
  if (a.kind !== 'input' || !('x' in a)) return JSON.stringify(a) === JSON.stringify(b);
  const rest = r => JSON.stringify({...r, x: 0, y: 0});
  return rest(a) === rest(b) && Math.abs(a.x - b.x) <= 1e-3 && Math.abs(a.y - b.y) <= 1e-3;
}

test('input points match by their difference, within a thousandth of a point', () => {
  const down = (x, y) => ({f: 3, t: 0.05, kind: 'input', type: 'down', x, y});
  const cases = [
    [down(10.0004, 20), down(10.0006, 20), true, 'either side of a rounding edge'],
    [down(10, 20), down(10.001, 20), true, 'a thousandth apart'],
    [down(10, 20), down(10.0012, 20), false, 'more than a thousandth apart'],
    [down(10, 20), down(10, 19.998), false, 'y too'],
    [down(10, 20), {...down(10, 20), type: 'up'}, false, 'another field'],
    [{f: 1, kind: 'sound', x: 1}, {f: 1, kind: 'sound', x: 1.0001}, false, 'numbers of other records exactly'],
    [down(10, 20), undefined, false, 'a record missing'],
  ];
  for (const [a, b, same, what] of cases) assert.equal(sameRecord(a, b), same, what);
});

test('the demo script in the page gives the simulator\'s records and pictures', async () => {
  const {page, errors} = await s.openPage(browser, server.url + '?trace=1&speed=8&script=/demo.script');
  await page.waitForFunction('window.belladoraScriptFinished === true', {timeout: 240000, polling: 200});
  const webRecords = await s.trace(page);

  const want = game(simRecords), got = game(webRecords);
  const kinds = new Set(simRecords.map(r => r.kind));
  for (const k of ['screen', 'replace', 'sound', 'ad', 'appsflyer', 'adjust', 'bridge']) assert.ok(kinds.has(k), k);
  let firstDiff = want.findIndex((r, i) => !sameRecord(r, got[i]));
  if (firstDiff === -1 && want.length !== got.length) firstDiff = want.length;
  assert.equal(firstDiff, -1, `first difference at record ${firstDiff}: simulator ${JSON.stringify(want[firstDiff])} ` +
               `page ${JSON.stringify(got[firstDiff])} (${want.length} and ${got.length} records)`);

  // the pictures: the page's canvas (WebGL) against the simulator's (software), pixel by pixel
  const shots = await page.evaluate(() => window.belladoraShots.map(s => s.name));
  assert.deepEqual(shots, simShots);
  for (const name of simShots) {
    const shot = await page.evaluate(n => window.belladoraShots.find(x => x.name === n).png, name);
    const d = await s.pictureDistance(page, shot, server.url + 'sim/' + name);
    assert.ok(d.mean < 3 && d.far < 0.01, `${name}: mean difference ${d.mean.toFixed(2)}, ${(100 * d.far).toFixed(2)} % of pixels far off`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});
