// The page around the game: canvas size, loading bar, errors, the browser's back and the page's
// visibility as the phone's back key and background/foreground, sound after the first touch, full
// screen, a picture of the screen, and the test hooks (?trace=1, ?script=URL). Where the picture goes
// and the cards over the game: screen.js. What an engine may lack (pointer events, full screen,
// WebAssembly itself) is tested for before use.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const errorBox = document.getElementById('error');

  function showError(text) {
    errorBox.hidden = false;
    errorBox.textContent = (errorBox.textContent ? errorBox.textContent + '\n' : '') + text;
    loading.hidden = true;
    console.error('belladora: ' + text);
  }
  window.belladoraError = showError;
  window.addEventListener('error', e => showError(e.message || String(e)));
  window.addEventListener('unhandledrejection', e => showError(String(e.reason)));

  // The test hooks: the game's trace records, the pictures a script asks for, frame costs.
  window.belladoraTrace = [];
  window.belladoraShots = [];
  window.belladoraFrames = [];
  window.belladoraTraceLines = text => {
    for (const line of text.split('\n')) if (line) window.belladoraTrace.push(JSON.parse(line));
  };
  window.belladoraShot = name => window.belladoraShots.push({name, png: canvas.toDataURL('image/png')});
  window.belladoraFrameWork = (ms, frames, frame) =>
    window.belladoraFrames.push({at: performance.now(), ms, frames, frame});
  window.belladoraFirstFrame = () => {
    window.belladoraFirstFrameAt = performance.now();
    loading.hidden = true;
    if (window.belladoraDecoded) window.belladoraDecoded.clear();  // pictures the first frame did not need
  };
  window.belladoraScriptDone = () => { window.belladoraScriptFinished = true; };

  // A canvas given its own size again still remakes its drawing buffer, as costly as a new one; SDL sets
  // the size it was made at each time it makes its window (twice at start-up). Only a new size is set.
  for (const side of ['width', 'height']) {
    const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
    if (!own || !own.get || !own.set) continue;
    Object.defineProperty(canvas, side, {
      configurable: true,
      get() { return own.get.call(this); },
      set(value) { if (own.get.call(this) !== Number(value)) own.set.call(this, value); },
    });
  }

  // The canvas's drawing buffer follows the viewport at the device's pixel density; the game
  // letterboxes its 3:4 picture inside.
  function fitCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);
  if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(canvas);

  const args = [];
  if (params.get('trace') === '1') args.push('--trace');
  if (params.get('stats') === '1') args.push('--stats');
  if (params.has('speed')) args.push('--frames-per-step', String(parseInt(params.get('speed'), 10) || 0));
  // A browser with WebGL switched off may not even define its context type, which the WebGL set-up
  // itself then trips over: the game draws in software from the start.
  if (typeof WebGLRenderingContext === 'undefined') args.push('--software');
  const scriptUrl = params.get('script');
  if (scriptUrl) args.push('--script', '/script.txt');

  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  let soundAllowed = false;
  // Browsers start sound only from a gesture, and each engine counts different events as one: WebKit the
  // end of a touch or a click, not its start. Every kind is listened for; the canvas's pointerdown
  // handler keeps the mouse's mousedown from ever firing, so a mouse gesture arrives as pointerup or click.
  // The game opens its mixer then, not before: it is a long piece of work the first frame does not need.
  function allowSound() {
    soundAllowed = true;
    if (started && window.Module._belladora_sound) Module._belladora_sound();
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  for (const type of ['pointerup', 'touchend', 'click', 'keydown', 'touchstart', 'mousedown'])
    window.addEventListener(type, allowSound, {capture: true, passive: true});

  // The game waits in the background with its sound suspended while anything holds it: the page hidden,
  // the phone turned sideways, the game over (screen.js).
  let started = false;
  const holds = new Set();
  function hold(reason, on) {
    if (on) holds.add(reason);
    else holds.delete(reason);
    if (!started) return;
    const ctx = audioContext();
    if (holds.size > 0) {
      Module._belladora_background();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else {
      if (ctx && soundAllowed) ctx.resume();
      Module._belladora_foreground();
    }
  }
  window.belladoraHold = hold;
  document.addEventListener('visibilitychange', () => hold('hidden', document.hidden));

  // The browser's back is the phone's back key: an entry of our own in the history takes it.
  function armBack() {
    if (!history.state || !history.state.belladora) history.pushState({belladora: true}, '');
  }
  window.belladoraArmBack = armBack;
  window.addEventListener('popstate', () => {
    if (!started || window.belladoraGameOver()) return;  // once the game is over, back leaves the page
    Module._belladora_key(0);
    armBack();
  });
  const isBackKey = e => e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack';
  window.addEventListener('keydown', e => { if (isBackKey(e)) e.preventDefault(); });
  window.addEventListener('keyup', e => {
    if (!started || !isBackKey(e)) return;
    e.preventDefault();
    Module._belladora_key(0);
  });

  // The first finger (or the mouse's left button) is the finger until it lifts; other fingers are
  // ignored. Points go to the game in CSS pixels of the canvas's box.
  let pointer = null;
  function sendPointer(type, e) {
    const r = canvas.getBoundingClientRect();
    Module._belladora_touch(type, e.clientX - r.left, e.clientY - r.top);
  }
  if (window.PointerEvent) {
    canvas.addEventListener('pointerdown', e => {
      e.preventDefault();
      if (!started || pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      pointer = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* a pointer already gone */ }
      sendPointer(0, e);
    });
    canvas.addEventListener('pointermove', e => {
      if (e.pointerId === pointer) sendPointer(1, e);
    });
    for (const type of ['pointerup', 'pointercancel']) {
      canvas.addEventListener(type, e => {
        if (e.pointerId !== pointer) return;
        pointer = null;
        sendPointer(2, e);
      });
    }
  } else {
    // Older iPads have no pointer events: the first finger from touch events, the mouse from mouse events
    // (the window's, as pointer capture would).
    const finger = (e, id) => [...e.changedTouches].find(t => t.identifier === id);
    canvas.addEventListener('touchstart', e => {
      if (!started || pointer !== null) return;
      pointer = e.changedTouches[0].identifier;
      sendPointer(0, e.changedTouches[0]);
    });
    canvas.addEventListener('touchmove', e => {
      const t = finger(e, pointer);
      if (t) sendPointer(1, t);
    });
    for (const type of ['touchend', 'touchcancel']) {
      canvas.addEventListener(type, e => {
        const t = finger(e, pointer);
        if (!t) return;
        pointer = null;
        sendPointer(2, t);
      });
    }
    canvas.addEventListener('mousedown', e => {
      if (!started || pointer !== null || e.button !== 0) return;
      pointer = 'mouse';
      sendPointer(0, e);
    });
    window.addEventListener('mousemove', e => { if (pointer === 'mouse') sendPointer(1, e); });
    window.addEventListener('mouseup', e => {
      if (pointer !== 'mouse') return;
      pointer = null;
      sendPointer(2, e);
    });
  }
  // No scrolling, zooming, long-press menu or emulated mouse clicks from touches on the game.
  for (const type of ['touchstart', 'touchmove', 'touchend'])
    canvas.addEventListener(type, e => e.preventDefault(), {passive: false});
  canvas.addEventListener('contextmenu', e => e.preventDefault());

  // Full screen where the browser has it (WebKit's prefixed calls on iPads; none on iPhones, where the
  // button goes).
  const fullscreenButton = document.getElementById('fullscreen');
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  const exitFullscreen = document.exitFullscreen || document.webkitExitFullscreen;
  if (!requestFullscreen) fullscreenButton.hidden = true;
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      exitFullscreen.call(document);
    } else if (requestFullscreen) {
      Promise.resolve(requestFullscreen.call(root, {navigationUI: 'hide'})).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
      }).catch(e => showError('full screen: ' + e.message));
    }
  });

  document.getElementById('save').addEventListener('click', () => {
    if (!started || Module._belladora_screenshot() !== 0) return;
    const bytes = Module.FS.readFile('/tmp/screen.png');
    const url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    const a = document.createElement('a');
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace(/\..*/, '').replace('T', '-');
    a.href = url;
    a.download = 'belladora-' + stamp + '.png';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  });

  function progress(done, total) {
    const pct = total ? Math.round(100 * done / total) : 0;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  }

  window.Module = {
    canvas,
    arguments: args,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    setStatus: text => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress(+m[1], +m[2]);
      if (text) status.textContent = text.replace(/\(.*\)/, '').replace('...', '…').trim() || 'Loading…';
    },
    preRun: [() => {
      if (!scriptUrl) return;
      Module.addRunDependency('script');
      fetch(scriptUrl).then(r => {
        if (!r.ok) throw new Error('cannot fetch the script ' + scriptUrl + ': ' + r.status);
        return r.text();
      }).then(text => {
        Module.FS.writeFile('/script.txt', text);
        Module.removeRunDependency('script');
      }).catch(e => showError(e.message));
    }],
    onRuntimeInitialized: () => { started = true; fitCanvas(); armBack(); },
    postRun: [fitCanvas, () => { if (soundAllowed) allowSound(); }],
    onAbort: what => showError('the game stopped: ' + what),
  };
  if (typeof WebAssembly !== 'object') {
    showError('This browser cannot run the game: it has no WebAssembly. A newer browser can.');
    return;
  }
  // The wasm, the packs and the service worker: loader.js.
  if (window.belladoraLoader) window.belladoraLoader.attach(Module);
  fitCanvas();

  const script = document.createElement('script');
  script.src = 'belladora.js';
  script.onerror = () => showError('cannot load belladora.js');
  document.body.appendChild(script);
})();
