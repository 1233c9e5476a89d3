// Prints the web build's figures: page and .wasm sizes, time from navigation to the first
// frame on the canvas, and the browser's CPU share while each program animates.
//   node tests/web/figures.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {site, serveSite, launchBrowser, treeCpuSeconds, cpuSecondsSince, openAtFirstFrame} = require('./support');

const PROGRAMS = ['starfield-basic', 'starfield-overlay', 'starfield-timed', 'starfield-modal', 'starfield-compact'];
const size = (name) => fs.statSync(path.join(site, name)).size;
const shared = ['page.js', 'page.css', 'favicon.ico'].reduce((sum, name) => sum + size(name), 0);

(async () => {
    const server = await serveSite();
    const browser = await launchBrowser();
    const pid = browser.browser.process().pid;
    for (const name of PROGRAMS) {
        const {page, firstFrame} = await openAtFirstFrame(browser.browser, `${server.address}${name}.html?bare`);
        const cpuBefore = treeCpuSeconds(pid);
        const started = Date.now();
        await new Promise((resolve) => setTimeout(resolve, 5000));
        const cpuShare = cpuSecondsSince(cpuBefore, treeCpuSeconds(pid)) / ((Date.now() - started) / 1000);
        const page_bytes = size(`${name}.html`) + size(`${name}.js`) + size(`${name}.wasm`) + shared;
        console.log(`${name}: wasm ${size(`${name}.wasm`)} B, page with everything ${page_bytes} B, ` +
                    `first frame ${firstFrame.toFixed(0)} ms, browser CPU ${(100 * cpuShare).toFixed(0)} % of one core`);
        await page.close();
    }
    await browser.close();
    server.close();
})();
