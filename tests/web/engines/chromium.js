// Headless Chromium through puppeteer-core and the DevTools protocol: every call the tests make exists.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const capabilities = new Set(['devtools', 'touch-events', 'multi-touch', 'device-pixel-ratio', 'preload-script',
                              'cpu-throttling', 'network-throttling', 'safe-area', 'offline-emulation']);

function executable() {
  if (process.env.BELLADORA_CHROMIUM) return process.env.BELLADORA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (_) { /* next one */ }
  }
  throw new Error('no Chromium on PATH (set BELLADORA_CHROMIUM)');
}

// Sound waits for a gesture, as on a phone: a test of the audio unlock is honest only then.
// {webgl: false}: a browser that has WebGL switched off. {gpu: true}: compositing in the GPU process, as
// Chromium started by Lighthouse composites (the tests' software compositing reads every picture back).
async function launch({webgl = true, gpu = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-chromium-'));
  const args = ['--headless', '--mute-audio', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                ...(gpu ? [] : ['--disable-gpu']), '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=document-user-activation-required',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (!webgl) args.push('--disable-webgl', '--disable-3d-apis');
  const browser = await puppeteer.launch({executablePath: executable(), headless: true, args, timeout: 60000,
                                          ignoreDefaultArgs: ['--enable-automation'], protocolTimeout: 120000});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

async function touchSession(page) {
  return page.createCDPSession();
}

// An evaluation that gives the page no user activation (page.evaluate does), on a session of its own.
const sessions = new WeakMap();
async function rawEvaluate(page, expression) {
  if (!sessions.has(page)) sessions.set(page, page.createCDPSession());
  const cdp = await sessions.get(page);
  const {result, exceptionDetails} = await cdp.send('Runtime.evaluate', {expression, returnByValue: true,
                                                                         awaitPromise: true, userGesture: false});
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

module.exports = {name: 'chromium', capabilities, launch, touchSession, rawEvaluate};
