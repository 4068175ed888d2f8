// Writes docs/web-page.png: the page on a phone-sized screen (390 x 844, with a phone's safe-area insets:
// 47 px at the top, 34 px for the home indicator), on the home screen. The margins above and below the
// 3:4 picture continue its backdrop.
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
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, right: 0, bottom: 34, left: 0}});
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
