// A private X display (Xvfb, -noreset: without it a browser may fail to open the display and its
// driver hang) and a sound server with a null sink, for the engines that run as windows. An X display
// or sound server named in the environment (BELLADORA_DISPLAY, PULSE_SERVER) is used instead.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawn} = require('node:child_process');

// Runs `command` until `ready()` holds, for at most `ms`; the process is killed if it never does.
async function startWithin(command, args, options, ready, ms, what) {
  const child = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe'], ...options});
  let output = '';
  child.stdout.on('data', d => { output += d; });
  child.stderr.on('data', d => { output += d; });
  const exited = new Promise(resolve => child.once('exit', resolve));
  const deadline = Date.now() + ms;
  let gone = false;
  exited.then(() => { gone = true; });
  for (;;) {
    const value = await ready(output, child);
    if (value) return {child, value, stop: () => stop(child, exited)};
    if (gone || Date.now() > deadline) {
      child.kill('SIGKILL');
      throw new Error(`${what} did not start within ${ms} ms: ${output.slice(-400)}`);
    }
    await new Promise(r => setTimeout(r, 50));
  }
}

async function stop(child, exited) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
  await exited;
  clearTimeout(timer);
}

// The display is up and this Xvfb's, not one started beside it for the same number.
function ownsDisplay(n, pid) {
  try {
    return fs.existsSync(`/tmp/.X11-unix/X${n}`) && Number(fs.readFileSync(`/tmp/.X${n}-lock`, 'utf8').trim()) === pid;
  } catch (_) {
    return false;
  }
}

// Xvfb on the first free display of BELLADORA_DISPLAY_RANGE ("53-55" on a machine where each user keeps
// to a few), by default of 90-199: a display whose lock file exists, or that fails to start, is passed over.
async function startDisplay() {
  if (process.env.BELLADORA_DISPLAY) return {name: process.env.BELLADORA_DISPLAY, stop: async () => {}};
  const range = /^(\d+)-(\d+)$/.exec(process.env.BELLADORA_DISPLAY_RANGE || '') || [null, '90', '199'];
  let lastError;
  for (let n = +range[1]; n <= +range[2]; n++) {
    if (fs.existsSync(`/tmp/.X${n}-lock`)) continue;
    try {
      const x = await startWithin('Xvfb', [`:${n}`, '-noreset', '-nolisten', 'tcp', '-screen', '0', '1600x1400x24'], {},
                                  (_, child) => ownsDisplay(n, child.pid), 15000, 'Xvfb');
      return {name: `:${n}`, stop: x.stop};
    } catch (e) {
      lastError = e;
    }
  }
  throw new Error(`no free X display in ${range[1]}-${range[2]}: ${lastError ? lastError.message : 'all taken'}`);
}

async function startSound() {
  if (process.env.PULSE_SERVER) return {server: process.env.PULSE_SERVER, stop: async () => {}};
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'belladora-pulse-'));
  const socket = path.join(dir, 'native');
  const p = await startWithin('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
                                             '--disable-shm=yes', '-L', 'module-null-sink',
                                             '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
                              {env: {...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, DISPLAY: ''}},
                              () => fs.existsSync(socket), 15000, 'pulseaudio');
  return {server: 'unix:' + socket, stop: async () => { await p.stop(); fs.rmSync(dir, {recursive: true, force: true}); }};
}

// One display and one sound server for every browser of this process (a test may start a second
// browser beside the first); each stops when the last browser using it has stopped.
function shared(start) {
  let running = null, users = 0;
  return async () => {
    users++;
    if (!running) running = start().catch(e => { running = null; throw e; });
    let it;
    try {
      it = await running;
    } catch (e) {
      users--;
      throw e;
    }
    let stopped = false;
    return {...it, stop: async () => {
      if (stopped) return;
      stopped = true;
      if (--users > 0) return;
      running = null;
      await it.stop();
    }};
  };
}
const display = shared(startDisplay);
const sound = shared(startSound);

module.exports = {display, sound, startWithin};
