// Load to first frame in the engine named by BELLADORA_BROWSER, the page served from 127.0.0.1: each visit
// in a newly started browser (nothing cached, no service worker), the median and the spread printed.
// Run: BELLADORA_BROWSER=webkit node tests/web/engines/first-frame.js [--runs=N]   (after the web build)
'use strict';
const s = require('../support');

const runs = Number((process.argv.find(a => a.startsWith('--runs=')) || '--runs=7').split('=')[1]);

(async () => {
  const server = await s.serve();
  const times = [];
  try {
    for (let i = 0; i < runs; i++) {
      const browser = await s.launch();
      try {
        const {page} = await s.openPage(browser, server.url + '?sw=0');
        times.push(await s.rawEvaluate(page, 'window.belladoraFirstFrameAt'));
        await page.close();
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
  }
  times.sort((a, b) => a - b);
  const ms = t => `${Math.round(t)} ms`;
  console.log(`${s.engine}: load to first frame, median ${ms(times[Math.floor(times.length / 2)])} of ${runs}` +
              ` (${ms(times[0])} to ${ms(times[times.length - 1])})`);
})().catch(e => {
  console.error(e);
  process.exit(1);
});
