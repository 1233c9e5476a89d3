// The page's figures for bench/run-benchmarks.sh, against the floor page (bench/floor-page.html,
// a bare picture put on a canvas at every animation frame, at the program window's size). Each
// page runs alone in a browser of its own: from the start of navigation to the first frame on
// the canvas (the median of five loads), a warm-up, then over a fixed window the CPU share of
// all of the browser's processes and the window's paints the canvas showed a second; and the
// size of the program's .wasm (- for the floor page). Prints a line a page:
//   PAGE WIDTHxHEIGHT first-ms CPU-% paints/s wasm-bytes
//   node bench/page-figures.js WARM_UP_SECONDS WINDOW_SECONDS
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const support = require('../tests/web/support');

const [warmUp, window] = process.argv.slice(2).map(Number);
const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

// The first frame of one load swings by a factor of two on a busy machine: the figure is the
// median of a few loads, each in a fresh browser, as a first visit is.
const loads = 5;
const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];

async function measure(address, name, query) {
    const url = `${address}${name}.html?${query}`;
    const firstFrames = [];
    for (let i = 1; i < loads; i++) {
        const browser = await support.launchBrowser();
        try {
            firstFrames.push((await support.openAtFirstFrame(browser.browser, url)).firstFrame);
        } finally {
            await browser.close();
        }
    }
    const browser = await support.launchBrowser();
    try {
        const pid = browser.browser.process().pid;
        const {page, firstFrame} = await support.openAtFirstFrame(browser.browser, url);
        firstFrames.push(firstFrame);
        const size = await page.evaluate(() => [canvas.width, canvas.height]);
        await sleep(warmUp);
        const shown = () => page.evaluate(() => [performance.now(), StarfieldPage.shownPicture()]);
        const cpu0 = support.treeCpuSeconds(pid);
        const [t0, paints0] = await shown();
        await sleep(window);
        const [t1, paints1] = await shown();
        const seconds = (t1 - t0) / 1000;
        const cpu = support.cpuSecondsSince(cpu0, support.treeCpuSeconds(pid)) / seconds;
        const wasm = path.join(support.site, `${name}.wasm`);
        const bytes = fs.existsSync(wasm) ? fs.statSync(wasm).size : '-';
        return {size, line: `${name} ${size.join('x')} ${median(firstFrames).toFixed(0)} ${(100 * cpu).toFixed(2)} ` +
                            `${((paints1 - paints0) / seconds).toFixed(0)} ${bytes}`};
    } finally {
        await browser.close();
    }
}

(async () => {
    const server = await support.serveSite({'floor-page.html': path.join(__dirname, 'floor-page.html')});
    try {
        const floors = new Set();
        for (const program of ['starfield-basic', 'starfield-modal']) {
            const {size, line} = await measure(server.address, program, 'bare');
            console.log(line);
            const [width, height] = size;
            if (floors.has(`${width}x${height}`)) continue;
            floors.add(`${width}x${height}`);
            console.log((await measure(server.address, 'floor-page', `width=${width}&height=${height}`)).line);
        }
    } finally {
        server.close();
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
