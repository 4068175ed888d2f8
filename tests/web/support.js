// Shared by the browser tests and the figures script: a static server for build/web (plus extra files),
// the browser engine named by BELLADORA_BROWSER (engines/: chromium, firefox, webkit) with puppeteer's
// page calls in each, touches and clicks as the DevTools protocol names them.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const {freePort} = require('./engines/ports');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.BELLADORA_WEB_DIR || path.join(root, 'build', 'web');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.script': 'text/plain', '.txt': 'text/plain',
};

// The page's console and uncaught errors kept for an engine whose driver has no log of them; run first
// in index.html.
const consoleHook = `<script>(function () {
  var log = window.__belladoraConsole = [];
  var keep = function (type, text) {
    if (log.length < (type === 'error' || type === 'pageerror' ? 4000 : 2000)) log.push({type: type, text: text});
  };
  ['error', 'warn', 'log', 'info'].forEach(function (type) {
    var original = console[type];
    console[type] = function () {
      keep(type, Array.prototype.map.call(arguments, String).join(' '));
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (e) {
    keep('pageerror', String(e.message || e) + (e.error && e.error.stack ? ' ' + e.error.stack : ''));
  });
  window.addEventListener('unhandledrejection', function (e) { keep('pageerror', String(e.reason)); });
})();</script>`;

// Serves `site` on 127.0.0.1 at a free port; `extra` maps URL paths to files outside it. close() also
// drops open connections, so the page finds the server gone at once (offline).
async function serve(extra = {}) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = extra[url];
    if (!file) {
      file = path.join(site, url.endsWith('/') ? url + 'index.html' : url);
      if (!file.startsWith(site + path.sep)) file = null;
    }
    fs.stat(file || '', (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404);
        res.end();
        return;
      }
      // Revalidated, as a static server does: the service worker's copy of a file just loaded costs nothing.
      const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString();
      const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-cache', 'Last-Modified': modified};
      if (req.headers['if-modified-since'] === modified) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      fs.readFile(file, (err2, body) => {
        if (!err2 && engine.consoleHook && path.basename(file) === 'index.html')
          body = Buffer.from(body.toString().replace('<head>', '<head>\n' + consoleHook));
        res.writeHead(err2 ? 500 : 200, headers);
        res.end(err2 ? undefined : body);
      });
    });
  });
  const port = await freePort();
  await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => {
    server.close();
    server.closeAllConnections();
  }};
}

// The engine the tests run in, by name: chromium (headless, the default), firefox or webkit (wpe: WPE's
// cog, for looking into that engine alone).
const engineName = process.env.BELLADORA_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit', 'wpe'].includes(engineName))
  throw new Error(`BELLADORA_BROWSER=${engineName}: not one of chromium, firefox, webkit, wpe`);
const engine = require(`./engines/${engineName}`);

// options: {webgl: false} for a browser with WebGL switched off.
async function launch(options = {}) {
  return engine.launch(options);
}

// What an engine may lack, asked for by a test: `test(name, s.needs('device-pixel-ratio'), fn)` is
// skipped with the reason where the engine has no such call.
const reasons = {
  'devtools': 'needs the DevTools protocol',
  'touch-events': 'needs touch events (its touch pointers arrive as a mouse)',
  'multi-touch': 'needs two fingers at once',
  'device-pixel-ratio': 'needs device-pixel-ratio emulation',
  'preload-script': 'needs a script run before the page\'s own',
  'cpu-throttling': 'needs CPU throttling',
  'network-throttling': 'needs network throttling',
  'safe-area': 'needs safe-area inset emulation',
  'offline-emulation': 'needs offline emulation',
};
const has = capability => engine.capabilities.has(capability);
function needs(...capabilities) {
  const missing = capabilities.filter(c => !has(c));
  return missing.length ? {skip: `${engineName} ${missing.map(c => reasons[c] || c).join(', ')}`} : {};
}

// A phone-shaped page (touch, mobile) at the design frame's 768 x 1024, collecting console errors.
async function openPage(browser, url, {width = 768, height = 1024, touch = true} = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  await page.bringToFront();  // a page behind another gets few animation frames
  await page.setViewport({width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch});
  await page.goto(url, {waitUntil: 'load'});
  await rawWaitFor(page, 'window.belladoraFirstFrameAt !== undefined || !document.getElementById("error").hidden');
  return {page, errors, cdp: await engine.touchSession(page)};
}

// Polls `expression` until it holds, giving the page no user activation: Chromium lets a page that has
// had one (even from page.evaluate) start its sound at will.
async function rawWaitFor(page, expression, timeout = 30000) {
  const deadline = Date.now() + timeout;
  while (!(await engine.rawEvaluate(page, `Boolean(${expression})`))) {
    if (Date.now() > deadline) throw new Error(`waiting for ${expression}: ${timeout} ms exceeded`);
    await new Promise(r => setTimeout(r, 50));
  }
}

// Design points (768 x 1024, y up) to page points of a 3:4 viewport.
function toPage(page, x, y) {
  const v = page.viewport();
  const scale = Math.min(v.width / 768, v.height / 1024);
  const left = (v.width - 768 * scale) / 2, top = (v.height - 1024 * scale) / 2;
  return {x: left + x * scale, y: top + (1024 - y) * scale};
}

async function touchTap(cdp, page, x, y) {
  const p = toPage(page, x, y);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]});
  await frames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await frames(page, 3);
}

async function mouseClick(page, x, y) {
  const p = toPage(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await frames(page, 3);
  await page.mouse.up();
  await frames(page, 3);
}

// Waits for n animation frames of the page.
function frames(page, n) {
  return page.evaluate(n => new Promise(resolve => {
    const next = () => (n-- <= 0 ? resolve() : requestAnimationFrame(next));
    next();
  }), n);
}

async function trace(page) {
  return page.evaluate(() => window.belladoraTrace);
}

async function waitForRecord(page, test, timeout = 20000) {
  await page.waitForFunction(`window.belladoraTrace.some(${test})`, {timeout, polling: 50});
}

// The page's value of `expression` read without giving it a user activation, as the audio unlock must
// be tested.
function rawEvaluate(page, expression) {
  return engine.rawEvaluate(page, expression);
}

// The audio context's state: 'none' before the game made one.
function audioState(page) {
  return rawEvaluate(page, '(window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : "none"');
}

// A touch session for a page opened without openPage: `send('Input.dispatchTouchEvent', ...)` in every engine.
function touchSession(page) {
  return engine.touchSession(page);
}

module.exports = {root, site, serve, launch, openPage, toPage, touchTap, mouseClick, frames, trace,
                  waitForRecord, rawWaitFor, engine: engineName, has, needs, rawEvaluate, audioState, touchSession};

// How far two pictures (URLs the page can load, data: URLs included) are apart, drawn at 768 x 1024 in
// the page: the mean difference of a colour channel (0-255) and the share of pixels off by more than 64.
async function pictureDistance(page, a, b) {
  return page.evaluate(async (a, b) => {
    const load = src => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('cannot load ' + src.slice(0, 60)));
      img.src = src;
    });
    const pixels = img => {
      const c = document.createElement('canvas');
      c.width = 768;
      c.height = 1024;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 768, 1024);
      return g.getImageData(0, 0, 768, 1024).data;
    };
    const p = pixels(await load(a)), q = pixels(await load(b));
    let sum = 0, far = 0;
    for (let i = 0; i < p.length; i += 4) {
      let m = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(p[i + k] - q[i + k]);
        sum += d;
        m = Math.max(m, d);
      }
      if (m > 64) far++;
    }
    return {mean: sum / (768 * 1024 * 3), far: far / (768 * 1024)};
  }, a, b);
}
module.exports.pictureDistance = pictureDistance;
