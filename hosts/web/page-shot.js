// Writes docs/web-page.png: the page on a phone-sized screen (390 x 844), on the home screen.
// Run: node hosts/web/page-shot.js   (after cmake --build --preset web)
'use strict';
const path = require('node:path');
const s = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

(async () => {
  const server = await s.serve();
  const browser = await s.launch();
  try {
    const page = await browser.newPage();
    await page.bringToFront();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await page.goto(server.url + '?sw=0');
    await page.waitForFunction('window.belladoraFrame >= 150', {timeout: 30000});  // PLAY has slid in
    await page.screenshot({path: path.join(s.root, 'docs', 'web-page.png')});
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
