// Shared by the browser tests and the figures script: a static server for build/web (plus extra files),
// headless Chromium through puppeteer-core, touches and clicks through the DevTools protocol.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.BELLADORA_WEB_DIR || path.join(root, 'build', 'web');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.script': 'text/plain', '.txt': 'text/plain',
};

// Serves `site` on 127.0.0.1 at a free port; `extra` maps URL paths to files outside it.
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
        res.writeHead(err2 ? 500 : 200, headers);
        res.end(err2 ? undefined : body);
      });
    });
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

function chromiumPath() {
  if (process.env.BELLADORA_CHROMIUM) return process.env.BELLADORA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (_) { /* next one */ }
  }
  throw new Error('no Chromium on PATH (set BELLADORA_CHROMIUM)');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-chromium-'));
  const args = ['--headless', '--mute-audio', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                                          ignoreDefaultArgs: ['--enable-automation'], protocolTimeout: 120000});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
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
  await page.waitForFunction('window.belladoraFirstFrameAt !== undefined || !document.getElementById("error").hidden',
                             {timeout: 30000});
  return {page, errors, cdp: await page.createCDPSession()};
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

module.exports = {root, site, serve, launch, openPage, toPage, touchTap, mouseClick, frames, trace,
                  waitForRecord};
