// A free TCP port on 127.0.0.1: any the system gives, or the first free one of BELLADORA_PORT_RANGE
// ("8530-8549") on a machine where each user keeps to a range.
'use strict';
const net = require('node:net');

function tryPort(port) {
  return new Promise(resolve => {
    const s = net.createServer();
    s.once('error', () => resolve(null));
    s.listen(port, '127.0.0.1', () => {
      const got = s.address().port;
      s.close(() => resolve(got));
    });
  });
}

const taken = new Set();  // handed out by this process and perhaps not yet listened on

async function freePort() {
  const range = /^(\d+)-(\d+)$/.exec(process.env.BELLADORA_PORT_RANGE || '');
  if (!range) return tryPort(0);
  // Processes started together (node --test runs files side by side) start at different places.
  const lo = +range[1], hi = +range[2], span = hi - lo + 1;
  const start = (process.pid * 7) % span;
  for (let i = 0; i < span; i++) {
    const port = lo + ((start + i) % span);
    if (taken.has(port)) continue;
    if (await tryPort(port)) {
      taken.add(port);
      return port;
    }
  }
  throw new Error(`no free port in BELLADORA_PORT_RANGE ${process.env.BELLADORA_PORT_RANGE}`);
}

module.exports = {freePort};
