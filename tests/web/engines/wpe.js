// WPE WebKit's cog, headless, through WPEWebDriver: the WebKit of set-top boxes and embedded screens,
// driven as WebKitGTK is. Not in the test command; for looking into WPE alone.
'use strict';
const webkit = require('./webkit');

const launch = () => webkit.launchWith({
  driverBinary: 'WPEWebDriver', what: 'WPE', singleWindow: true,
  browser: () => ({browserName: 'cog', 'wpe:browserOptions': {binary: process.env.BELLADORA_COG || 'cog',
                                                              args: ['--automation', '--platform=headless']}}),
});

module.exports = {...webkit, name: 'wpe', launch};
