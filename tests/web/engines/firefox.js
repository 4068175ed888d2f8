// Firefox through puppeteer-core over WebDriver BiDi, as a window on a private X display (headless
// Firefox gets no WebGL context on this kind of machine) with a null sound sink. No DevTools protocol:
// touches go through puppeteer's touch handles, one per finger.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const desktop = require('./desktop');
const {touchSession: fingersSession} = require('./touch');

const capabilities = new Set(['touch-events', 'multi-touch', 'device-pixel-ratio', 'preload-script', 'offline-emulation']);

function executable() {
  if (process.env.BELLADORA_FIREFOX) return process.env.BELLADORA_FIREFOX;
  for (const f of ['/usr/bin/firefox-esr', '/usr/bin/firefox']) if (fs.existsSync(f)) return f;
  throw new Error('no Firefox (install firefox-esr or set BELLADORA_FIREFOX)');
}

// {webgl: false}: a browser that has WebGL switched off.
async function launch({webgl = true} = {}) {
  const [x, pulse] = await Promise.all([desktop.display(), desktop.sound()]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-firefox-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: executable(), headless: false, timeout: 60000, protocolTimeout: 120000,
      userDataDir: profile,
      env: {...process.env, DISPLAY: x.name, PULSE_SERVER: pulse.server, MOZ_CRASHREPORTER_DISABLE: '1'},
      // Sound waits for a gesture, as on a phone.
      extraPrefsFirefox: {'media.autoplay.default': 1, 'media.autoplay.block-webaudio': true,
                          'media.autoplay.blocking_policy': 0, 'browser.shell.checkDefaultBrowser': false,
                          'datareporting.policy.dataSubmissionEnabled': false, 'webgl.disabled': !webgl},
    });
  } catch (e) {
    await Promise.all([x.stop(), pulse.stop()]);
    fs.rmSync(profile, {recursive: true, force: true});
    throw e;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    await Promise.all([x.stop(), pulse.stop()]);
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

async function touchSession(page) {
  const handles = new Map();
  return fingersSession({
    down: async (id, x, y) => { handles.set(id, await page.touchscreen.touchStart(x, y)); },
    move: (id, x, y) => handles.get(id).move(x, y),
    up: async id => {
      const h = handles.get(id);
      handles.delete(id);
      await h.end();
    },
  });
}

// An evaluation that gives the page no user activation (page.evaluate does).
async function rawEvaluate(page, expression) {
  const reply = await page.browser().connection.send('script.evaluate', {
    expression, awaitPromise: true, userActivation: false, resultOwnership: 'none',
    target: {context: page.mainFrame().browsingContext.id}});
  const r = reply.result;
  if (r.type === 'exception') throw new Error(r.exceptionDetails.text);
  return r.result.type === 'undefined' || r.result.type === 'null' ? undefined : r.result.value;
}

module.exports = {name: 'firefox', capabilities, launch, touchSession, rawEvaluate};
