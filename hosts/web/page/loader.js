// Loads the game as a first visit on a slow phone link wants it: the wasm compiled while it streams and
// the home screen's pack at the same time, the first frame as soon as both are in; then the other
// screens' packs one after another in the background, the next screen's first. The loading card's bar
// follows everything the first frame needs. A screen whose packs have not arrived yet waits on a short
// card (the game holds the player's input meanwhile: hosts/web/pack_wait.cpp). The service worker is
// registered once every pack is in, so installing it costs the first visit no second download.
'use strict';
(function () {
  const config = @LOADER_CONFIG@;
  const params = new URLSearchParams(location.search);
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  const waiting = document.getElementById('waiting');
  const fail = text => (window.belladoraError ? window.belladoraError(text) : console.error(text));

  // What the first frame needs, for the bar: the wasm and the home pack, as they arrive.
  const received = {wasm: 0, home: 0};
  const firstBytes = config.wasmBytes + config.packs[0].bytes;
  let progressShown = false;
  // Once a frame at most, however many pieces arrive in between.
  function showProgress() {
    if (progressShown) return;
    progressShown = true;
    requestAnimationFrame(() => {
      progressShown = false;
      drawProgress();
    });
  }
  function drawProgress() {
    const pct = Math.min(100, Math.round(100 * (received.wasm + received.home) / firstBytes));
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  }

  // The response as it streams, its bytes counted under `key` on the way; done() when it has all come.
  function counting(response, key, done = () => {}) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status);
    if (!(key in received) || !response.body || typeof TransformStream === 'undefined') {
      done();
      return response;
    }
    const counter = new TransformStream({
      transform(chunk, out) {
        received[key] += chunk.byteLength;
        showProgress();
        out.enqueue(chunk);
      },
      flush: done,
    });
    return new Response(response.body.pipeThrough(counter), {headers: response.headers});
  }

  // Times each pack arrived at (performance.now()), for the tests and the figures.
  const arrivedAt = window.belladoraPacksArrived = {};
  const ready = new Set();
  let fsReady;
  const fsOpen = new Promise(resolve => { fsReady = resolve; });

  function fetchPack(pack) {
    return fetch(pack.url).then(r => counting(r, pack.name).arrayBuffer());
  }
  // The browser's other work (input, drawing, the network) gets a turn between pieces of a long job: a
  // message to ourselves, which no timer clamping delays.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  const nextTurn = () => new Promise(resolve => {
    turns.push(resolve);
    channel.port2.postMessage(0);
  });
  const SLICE_MS = 4;

  // A pack: a 4-byte length, a JSON list of [name, size], then the files' bytes in that order.
  function filesOf(buffer) {
    const length = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let at = 4 + length;
    return index.map(([name, size]) => {
      const file = {path: '/assets/' + name, bytes: new Uint8Array(buffer, at, size)};
      at += size;
      return file;
    });
  }

  // Written into the game's file system a few milliseconds at a time.
  async function install(pack, buffer) {
    const FS = window.Module.FS;
    let sliceStart = performance.now();
    for (const {path, bytes} of filesOf(buffer)) {
      if (performance.now() - sliceStart > SLICE_MS) {
        await nextTurn();
        sliceStart = performance.now();
      }
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    }
    ready.add(pack.name);
    arrivedAt[pack.name] = performance.now();
    if (ready.size === config.packs.length) everythingIn();
  }

  // The home screen's pictures decoded by the browser in a worker while the wasm compiles: decoding
  // them was the longest work before the first frame. Only 8-bit RGB and RGBA files, whose pixels every
  // decoder gives alike (no palette, grey, 16 bits or colour profile to interpret); the game decodes
  // the rest itself, and all of them where the browser has no ImageDecoder. The game takes them by
  // their paths (hosts/web/page_images.cpp); the page lets them go once the first frame is drawn.
  const decoded = window.belladoraDecoded = new Map();
  const DECODER = `'use strict';
    onmessage = async ({data: {path, bytes}}) => {
      try {
        const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        const colour = v.getUint8(25);
        if (v.getUint32(12) !== 0x49484452 || v.getUint8(24) !== 8 || (colour !== 2 && colour !== 6)) throw 0;
        for (let at = 8; at + 8 <= bytes.length;) {
          const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
          if (type === 'iCCP' || type === 'gAMA' || type === 'cHRM' || type === 'sRGB' || type === 'tRNS') throw 0;
          if (type === 'IDAT') break;
          at += 12 + v.getUint32(at);
        }
        const decoder = new ImageDecoder({data: bytes, type: 'image/png', premultiplyAlpha: 'none',
                                          colorSpaceConversion: 'none'});
        const {image} = await decoder.decode();
        const width = image.codedWidth, height = image.codedHeight;
        const pixels = new Uint8Array(width * height * 4);
        await image.copyTo(pixels, {format: 'BGRA', layout: [{offset: 0, stride: width * 4}]});
        image.close();
        decoder.close();
        if (colour === 2) for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
        postMessage({path, width, height, pixels}, [pixels.buffer]);
      } catch (_) {
        postMessage({path});
      }
    };`;
  // The page's workers are kept, idle, for as long as the page: ending one (terminated or closed) costs
  // the main thread its teardown (60 to 190 ms here, an image decoder's or a WebGL context's with it).
  const workers = [];
  function decodeHome(buffer) {
    if (typeof Worker === 'undefined' || typeof ImageDecoder === 'undefined' || params.get('decode') === '0')
      return Promise.resolve();
    const pictures = filesOf(buffer).filter(f => /\.png$/i.test(f.path));
    if (!pictures.length) return Promise.resolve();
    let worker;
    try {
      worker = new Worker(URL.createObjectURL(new Blob([DECODER], {type: 'text/javascript'})));
      workers.push(worker);
    } catch (_) {
      return Promise.resolve();
    }
    return new Promise(resolve => {
      let left = pictures.length;
      const done = () => resolve();
      worker.onmessage = ({data}) => {
        if (data.pixels) decoded.set(data.path, data);
        if (--left === 0) done();
      };
      worker.onerror = done;
      for (const {path, bytes} of pictures) worker.postMessage({path, bytes: bytes.slice()});
    });
  }

  let wasmIn;
  const wasmArrived = new Promise(resolve => { wasmIn = resolve; });
  const wasm = fetch('belladora.wasm', {credentials: 'same-origin'}).then(r => counting(r, 'wasm', wasmIn));
  const home = fetchPack(config.packs[0]);
  const homeDecoded = home.then(decodeHome, () => {});
  // The rest after what the first frame needs, one at a time, so none of them slows the first frame.
  Promise.all([home, wasmArrived]).then(() =>
    config.packs.slice(1).reduce((previous, pack) => previous.then(() =>
      fetchPack(pack).then(buffer => fsOpen.then(() => install(pack, buffer)))), Promise.resolve()))
    .catch(e => fail('cannot load the game\'s pictures and sounds: ' + e.message));

  function everythingIn() {
    if ('serviceWorker' in navigator && params.get('sw') !== '0' && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(e => console.warn('no offline copy: ' + e.message));
    }
    // Without a service worker the browser's own cache revalidates every file on the next visit.
  }

  // Asked by the game before a screen takes the player's input: 1 when the pack is in.
  window.belladoraPackReady = name => (ready.has(name) ? 1 : 0);
  window.belladoraWaiting = on => { waiting.hidden = !on; };

  // SDL asks every shader's compile status as it makes its renderer, and each answer waits for that
  // compile to finish; most of them are never used. A shader that failed still fails its program's
  // link, which SDL checks, so the page answers the compile question without waiting.
  if (window.WebGLRenderingContext) {
    const proto = WebGLRenderingContext.prototype, ask = proto.getShaderParameter;
    proto.getShaderParameter = function (shader, name) {
      return name === this.COMPILE_STATUS ? true : ask.call(this, shader, name);
    };
    // SDL checks a framebuffer every time it draws into a texture (the margins' backdrop, ten times a
    // second), and each check waits for the graphics process to finish everything drawn before it. WebGL
    // promises the answer for SDL's kind of framebuffer: one colour attachment, level 0 of a texture
    // made RGBA / UNSIGNED_BYTE with a size, is complete. The page answers that case itself and asks
    // for any other.
    const GL = WebGLRenderingContext;
    const state = new WeakMap();  // per context: the active texture unit, each unit's 2D texture, the framebuffer
    const stateOf = gl => {
      let s = state.get(gl);
      if (!s) state.set(gl, s = {unit: GL.TEXTURE0, textures: new Map(), framebuffer: null});
      return s;
    };
    const rgba = new WeakSet();         // textures whose level 0 is RGBA / UNSIGNED_BYTE with a size
    const attachments = new WeakMap();  // framebuffer -> {colour: texture or null, other: anything else attached}
    const wrap = (name, after) => {
      const original = proto[name];
      proto[name] = function (...args) {
        const result = original.apply(this, args);
        after.call(this, ...args);
        return result;
      };
    };
    wrap('activeTexture', function (unit) { stateOf(this).unit = unit; });
    wrap('bindTexture', function (target, texture) {
      if (target === GL.TEXTURE_2D) stateOf(this).textures.set(stateOf(this).unit, texture);
    });
    wrap('texImage2D', function (target, level, internalFormat, ...rest) {
      if (target !== GL.TEXTURE_2D || level !== 0) return;
      const texture = stateOf(this).textures.get(stateOf(this).unit);
      if (!texture) return;
      const [width, height, , format, type] = rest;
      const s = stateOf(this);
      if (!s.maxSize) s.maxSize = this.getParameter(GL.MAX_TEXTURE_SIZE);  // a limit, known without a wait
      if (rest.length >= 6 && internalFormat === GL.RGBA && format === GL.RGBA && type === GL.UNSIGNED_BYTE &&
          width > 0 && height > 0 && width <= s.maxSize && height <= s.maxSize) rgba.add(texture);
      else rgba.delete(texture);
    });
    wrap('copyTexImage2D', function () { rgba.delete(stateOf(this).textures.get(stateOf(this).unit) || {}); });
    wrap('deleteTexture', function (texture) { if (texture) rgba.delete(texture); });
    wrap('bindFramebuffer', function (target, framebuffer) { stateOf(this).framebuffer = framebuffer; });
    const attached = gl => {
      const framebuffer = stateOf(gl).framebuffer;
      if (!framebuffer) return null;
      let a = attachments.get(framebuffer);
      if (!a) attachments.set(framebuffer, a = {colour: null, other: false});
      return a;
    };
    wrap('framebufferTexture2D', function (target, attachment, textarget, texture, level) {
      const a = attached(this);
      if (!a) return;
      if (attachment !== GL.COLOR_ATTACHMENT0) a.other = a.other || Boolean(texture);
      else a.colour = textarget === GL.TEXTURE_2D && level === 0 ? texture : undefined;
    });
    wrap('framebufferRenderbuffer', function (target, attachment, renderbufferTarget, renderbuffer) {
      const a = attached(this);
      if (!a) return;
      if (attachment === GL.COLOR_ATTACHMENT0) a.colour = undefined;
      else a.other = a.other || Boolean(renderbuffer);
    });
    const check = proto.checkFramebufferStatus;
    proto.checkFramebufferStatus = function (target) {
      const framebuffer = stateOf(this).framebuffer, a = framebuffer && attachments.get(framebuffer);
      if (a && !a.other && a.colour && rgba.has(a.colour) && !this.isContextLost()) return this.FRAMEBUFFER_COMPLETE;
      return check.call(this, target);
    };
  }

  // The graphics process makes its first WebGL context far more slowly than any later one (it starts its
  // GL driver then: half a second on a machine without a GPU), and the page's main thread would wait for
  // all of it. A worker makes a throwaway context while the game downloads, and the game starts after
  // that; its own context, made in a task of its own, then costs a few milliseconds. Its attributes are
  // the ones SDL asks for (hosts/web/main.cpp): a canvas hands back the context it has, whatever a later
  // call asks.
  const CONTEXT = {alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: true,
                   preserveDrawingBuffer: false};
  const WARM = `'use strict';
    onmessage = ({data}) => {
      const gl = new OffscreenCanvas(1, 1).getContext('webgl', data);
      if (gl) {
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.finish();
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      }
      postMessage(0);
    };`;
  const WARM_WAIT_MS = 3000;  // a worker that never answers holds the game back no longer
  function warmGraphics() {
    if (!window.WebGLRenderingContext || typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined')
      return Promise.resolve();
    return new Promise(resolve => {
      let worker;
      const done = () => resolve();
      try {
        worker = new Worker(URL.createObjectURL(new Blob([WARM], {type: 'text/javascript'})));
        workers.push(worker);
      } catch (_) {
        done();
        return;
      }
      worker.onmessage = worker.onerror = done;
      worker.postMessage(CONTEXT);
      setTimeout(done, WARM_WAIT_MS);
    });
  }
  const graphicsWarm = warmGraphics();
  function makeContext(canvas) {
    if (!window.WebGLRenderingContext) return;
    try {
      canvas.getContext('webgl', CONTEXT);
    } catch (_) { /* SDL tries again, and draws in software if it must */ }
  }

  // Calls `next` once the graphics process has done all the drawing work asked of it so far, so that the
  // next call that waits for an answer from it (a program's link) does not wait behind that work too. A
  // timer query's result is there once the work before it is done, and asking whether it is there never
  // waits; without timer queries, a frame's time is given instead.
  const IDLE_POLL_MS = 4, IDLE_MAX_MS = 50, IDLE_FALLBACK_MS = 16;
  window.belladoraAfterGraphics = next => {
    const gl = window.Module && Module.canvas && Module.canvas.getContext('webgl');
    const ext = gl && gl.getExtension('EXT_disjoint_timer_query');
    if (!ext) return setTimeout(next, IDLE_FALLBACK_MS);
    const query = ext.createQueryEXT();
    ext.beginQueryEXT(ext.TIME_ELAPSED_EXT, query);
    ext.endQueryEXT(ext.TIME_ELAPSED_EXT);
    gl.flush();
    const started = performance.now();
    const poll = () => {
      if (ext.getQueryObjectEXT(query, ext.QUERY_RESULT_AVAILABLE_EXT) || performance.now() - started > IDLE_MAX_MS) {
        ext.deleteQueryEXT(query);
        next();
      } else {
        setTimeout(poll, IDLE_POLL_MS);
      }
    };
    setTimeout(poll, IDLE_POLL_MS);
  };

  // Called by page.js on the Module it hands to belladora.js.
  window.belladoraLoader = {
    attach(Module) {
      Module.instantiateWasm = (imports, receive) => {
        const streamed = WebAssembly.instantiateStreaming
          ? wasm.then(r => WebAssembly.instantiateStreaming(r, imports))
          : Promise.reject(new Error('no streaming compile'));
        // A server that sends the wasm with another type: compile it from its bytes instead.
        streamed.catch(() => fetch('belladora.wasm').then(r => r.arrayBuffer())
          .then(bytes => WebAssembly.instantiate(bytes, imports)))
          .then(result => receive(result.instance, result.module),
                e => fail('cannot start the game: ' + e.message));
        return {};
      };
      Module.preRun.push(() => {
        fsReady();
        Module.addRunDependency('pack-home');
        home.then(buffer => Promise.all([install(config.packs[0], buffer), homeDecoded])).then(() => {
          Module.removeRunDependency('pack-home');
        }).catch(e => fail('cannot load the home screen: ' + e.message));
        Module.addRunDependency('graphics');
        graphicsWarm.then(() => Module.removeRunDependency('graphics'));
        // The game asks for its context in a task of its own, once its window is made (hosts/web/main.cpp).
        window.belladoraMakeContext = () => makeContext(Module.canvas);
      });
    },
  };
})();
