// WebKitGTK's MiniBrowser driven by WebKitWebDriver over plain W3C WebDriver, as a window on a private X
// display. The pages it hands out answer the part of puppeteer's Page the tests use, so a test is written
// once. What WebDriver lacks: a console log (the page's console is hooked by the test server instead),
// device-pixel-ratio emulation, touch events (a touch pointer arrives as a mouse pointer), offline
// emulation and scripts run before the page's own.
'use strict';
const fs = require('node:fs');
const {EventEmitter} = require('node:events');
const desktop = require('./desktop');
const {freePort} = require('./ports');
const {touchSession: fingersSession} = require('./touch');

const capabilities = new Set([]);
const consoleHook = true;

function miniBrowser() {
  if (process.env.BELLADORA_MINIBROWSER) return process.env.BELLADORA_MINIBROWSER;
  for (const f of ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                   '/usr/libexec/webkit2gtk-4.1/MiniBrowser']) if (fs.existsSync(f)) return f;
  throw new Error('no MiniBrowser (install libwebkit2gtk-4.1-0 or set BELLADORA_MINIBROWSER)');
}

// W3C key codes of the keys the tests press.
const keys = {Escape: '\uE00C', Backspace: '\uE003', Enter: '\uE007', Tab: '\uE004',
              ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015'};

class Driver {
  constructor(base) { this.base = base; }

  async call(method, path, body, ms = 60000) {
    const r = await fetch(this.base + path, {method, headers: {'Content-Type': 'application/json'},
                                             body: body === undefined ? undefined : JSON.stringify(body),
                                             signal: AbortSignal.timeout(ms)});
    const reply = await r.json().catch(() => ({}));
    if (!r.ok) {
      const v = reply.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${v.error || r.status}: ${v.message || ''}`);
    }
    return reply.value;
  }
}

// The page's function or expression run in the page, awaited; the console lines the hook collected
// come back with the result.
// A promise the page has not settled within `ms` counts as an error. The value comes back as JSON text:
// WebDriver's own serialisation does not keep the order of an object's keys. The page's address comes
// with it, for url().
function wrap(fn, argCount, ms) {
  const body = typeof fn === 'function' ? `(${fn.toString()}).apply(null, args)` : `(0, eval)(${JSON.stringify(fn)})`;
  return `const done = arguments[${argCount}]; const args = Array.prototype.slice.call(arguments, 0, ${argCount});
const drain = () => (window.__belladoraConsole || []).splice(0);
Promise.race([Promise.resolve().then(() => ${body}),
              new Promise((_, reject) => setTimeout(() => reject(new Error('not settled within ${ms} ms')), ${ms}))]).then(
  v => done({ok: true, json: v === undefined ? 'null' : JSON.stringify(v), log: drain(), href: location.href}),
  e => done({ok: false, error: String((e && e.stack) || e), log: drain(), href: location.href}));`;
}

class Page extends EventEmitter {
  constructor(browser, handle) {
    super();
    this._browser = browser;
    this._handle = handle;
    this._viewport = null;
    this._url = 'about:blank';
    this.keyboard = {press: key => this._keyPress(key)};
    this.mouse = {move: (x, y) => this._pointer('mouse', 'mouse', [{type: 'pointerMove', x, y}]),
                  down: () => this._pointer('mouse', 'mouse', [{type: 'pointerDown', button: 0}]),
                  up: () => this._pointer('mouse', 'mouse', [{type: 'pointerUp', button: 0}])};
  }

  browser() { return this._browser; }

  async _do(method, path, body, ms) {
    return this._browser._exclusive(async () => {
      await this._browser._switchTo(this._handle);
      return this._browser._driver.call(method, `/session/${this._browser._session}${path}`, body, ms);
    });
  }

  async goto(url) {
    await this._do('POST', '/url', {url});
    await this.evaluate('0');  // collects what the page logged while loading
    return null;
  }

  url() { return this._url; }

  evaluate(fn, ...args) {
    return this._evaluate(fn, args, 280000);
  }

  async _evaluate(fn, args, ms) {
    const r = await this._do('POST', '/execute/async', {script: wrap(fn, args.length, ms), args}, ms + 30000);
    for (const e of r.log || []) {
      if (e.type === 'pageerror') this.emit('pageerror', new Error(e.text));
      else this.emit('console', {type: () => e.type, text: () => e.text});
    }
    this._url = r.href;
    if (!r.ok) throw new Error(`evaluation failed: ${r.error}`);
    const value = JSON.parse(r.json);
    return value === null ? undefined : value;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const timeout = options.timeout ?? 30000;
    const polling = typeof options.polling === 'number' ? options.polling : 50;
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this._evaluate(fn, args, Math.max(1000, deadline - Date.now()));
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waiting for ${String(fn).slice(0, 120)} failed: ${timeout} ms exceeded`);
      await new Promise(r => setTimeout(r, polling));
    }
  }

  async bringToFront() { await this._do('GET', '/window'); }

  // The window is sized so that the page's viewport is width x height CSS pixels.
  async setViewport({width, height, deviceScaleFactor = 1}) {
    if (deviceScaleFactor !== 1) throw new Error('WebKitGTK over WebDriver has no device-pixel-ratio emulation');
    for (let i = 0; i < 3; i++) {
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) break;
      const rect = await this._do('GET', '/window/rect');
      await this._do('POST', '/window/rect', {width: rect.width + width - inner[0], height: rect.height + height - inner[1]});
    }
    this._viewport = {width, height, deviceScaleFactor: 1};
  }

  viewport() { return this._viewport; }

  async screenshot({path} = {}) {
    const png = Buffer.from(await this._do('GET', '/screenshot'), 'base64');
    if (path) fs.writeFileSync(path, png);
    return png;
  }

  async _pointer(id, pointerType, actions) {
    const steps = actions.map(a => (a.type === 'pointerMove' ?
      {...a, x: Math.round(a.x), y: Math.round(a.y), origin: 'viewport', duration: 0} : a));
    await this._do('POST', '/actions', {actions: [{type: 'pointer', id, parameters: {pointerType}, actions: steps}]});
  }

  async _keyPress(key) {
    const value = keys[key] || key;
    await this._do('POST', '/actions', {actions: [{type: 'key', id: 'keyboard',
                                                   actions: [{type: 'keyDown', value}, {type: 'keyUp', value}]}]});
  }

  touchSession() {
    return fingersSession({
      down: (id, x, y) => this._pointer(`finger${id}`, 'touch',
                                        [{type: 'pointerMove', x, y}, {type: 'pointerDown', button: 0}]),
      move: (id, x, y) => this._pointer(`finger${id}`, 'touch', [{type: 'pointerMove', x, y}]),
      up: id => this._pointer(`finger${id}`, 'touch', [{type: 'pointerUp', button: 0}]),
    });
  }

  async setOfflineMode() { throw new Error('WebKitGTK over WebDriver has no offline emulation'); }

  async evaluateOnNewDocument() { throw new Error('WebKitGTK over WebDriver runs no script before the page\'s own'); }

  async close() {
    if (this._browser._singleWindow) {
      await this._do('POST', '/url', {url: 'about:blank'});
      return;
    }
    await this._browser._exclusive(async () => {
      await this._browser._switchTo(this._handle);
      await this._browser._driver.call('DELETE', `/session/${this._browser._session}/window`);
      this._browser._current = null;
    });
  }
}

class Browser {
  constructor(driver, session, base, stop, singleWindow) {
    this._singleWindow = singleWindow;  // a browser of one view (cog): each page in it in turn
    this._driver = driver;
    this._session = session;
    this._base = base;  // the first window, kept open so that closing a page never ends the session
    this._current = base;
    this._stop = stop;
    this._queue = Promise.resolve();
  }

  _exclusive(fn) {
    const run = this._queue.then(fn, fn);
    this._queue = run.catch(() => {});
    return run;
  }

  async _switchTo(handle) {
    if (this._current === handle) return;
    await this._driver.call('POST', `/session/${this._session}/window`, {handle});
    this._current = handle;
  }

  async newPage() {
    if (this._singleWindow) return new Page(this, this._base);
    // A new window needs a current one to come from.
    const {handle} = await this._exclusive(async () => {
      await this._switchTo(this._base);
      return this._driver.call('POST', `/session/${this._session}/window/new`, {type: 'window'});
    });
    return new Page(this, handle);
  }

  async close() {
    await this._driver.call('DELETE', `/session/${this._session}`, undefined, 15000).catch(() => {});
    await this._stop();
  }
}

// Starts the driver and opens a session, each within a time limit; a session that does not open is
// retried once with a new driver. WebKitGTK's MiniBrowser by default; WPE's cog through its own driver.
// {webgl: false}: a browser that has WebGL switched off.
async function launch({driverBinary = 'WebKitWebDriver', webgl = true, browser = () => ({browserName: 'MiniBrowser',
  'webkitgtk:browserOptions': {binary: miniBrowser(), args: ['--automation', `--enable-webgl=${webgl}`]}}),
  what = 'WebKit', singleWindow = false} = {}) {
  const [x, pulse] = await Promise.all([desktop.display(), desktop.sound()]);
  const stopAll = async driver => {
    if (driver) await driver.stop();
    await Promise.all([x.stop(), pulse.stop()]);
  };
  let lastError;
  for (let attempt = 0; attempt < 2; attempt++) {
    const port = await freePort();
    const base = `http://127.0.0.1:${port}`;
    let proc;
    try {
      proc = await desktop.startWithin(driverBinary, [`--port=${port}`, '--host=127.0.0.1'],
                                       {env: {...process.env, DISPLAY: x.name, PULSE_SERVER: pulse.server}},
                                       () => fetch(base + '/status', {signal: AbortSignal.timeout(1000)})
                                         .then(r => r.ok, () => false), 15000, driverBinary);
      const driver = new Driver(base);
      const created = await driver.call('POST', '/session', {capabilities: {alwaysMatch: browser()}}, 45000);
      const session = created.sessionId;
      await driver.call('POST', `/session/${session}/timeouts`, {script: 300000, pageLoad: 60000});
      const first = await driver.call('GET', `/session/${session}/window`);
      return new Browser(driver, session, first, () => stopAll(proc), singleWindow);
    } catch (e) {
      lastError = e;
      if (proc) await proc.stop();
    }
  }
  await stopAll(null);
  throw new Error(`${what} did not start: ${lastError.message}`);
}

async function touchSession(page) {
  return page.touchSession();
}

// WebDriver's scripts give the page no user activation.
async function rawEvaluate(page, expression) {
  return page.evaluate(expression);
}

module.exports = {name: 'webkit', capabilities, consoleHook, launch: ({webgl} = {}) => launch({webgl}), launchWith: launch,
                  touchSession, rawEvaluate};
