// A static server for build/web for the loading tests: chosen files wait until the test lets them go
// (a pack still on its way over a slow link), and the whole server can go away (the player offline).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const {site} = require('./support');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json'};

async function gatedServer() {
  const gates = new Map();  // file name -> {promise, open}
  const requested = new Set();
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\//, '') || 'index.html';
    const file = path.join(site, name);
    requested.add(name);
    if (gates.has(name)) await gates.get(name).promise;
    fs.readFile(file, (err, body) => {
      if (err || !file.startsWith(site + path.sep)) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache'});
      res.end(body);
    });
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requested,
    hold(name) {
      let open;
      const promise = new Promise(resolve => { open = resolve; });
      gates.set(name, {promise, open});
    },
    release(name) {
      const gate = gates.get(name);
      gates.delete(name);
      if (gate) gate.open();
    },
    close() {
      for (const name of [...gates.keys()]) this.release(name);
      server.close();
      server.closeAllConnections();
    },
  };
}

module.exports = {gatedServer};
