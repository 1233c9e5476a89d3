// Prints the web build's figures: page and .wasm sizes, time from navigation to the first
// frame on the canvas, and the browser's CPU share while each program animates.
//   node tests/web/figures.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const {site, serveSite, launchBrowser, waitForFrame} = require('./support');

const PROGRAMS = ['starfield-basic', 'starfield-overlay', 'starfield-timed', 'starfield-modal', 'starfield-compact'];
const size = (name) => fs.statSync(path.join(site, name)).size;
const shared = ['page.js', 'page.css', 'favicon.ico'].reduce((sum, name) => sum + size(name), 0);

// CPU seconds used so far by a process and each of its descendants, by process id.
function treeCpuSeconds(pid) {
    const ticks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
    const used = new Map();
    const visit = (id) => {
        try {
            const stat = fs.readFileSync(`/proc/${id}/stat`, 'utf8').split(') ')[1].split(' ');
            used.set(id, (Number(stat[11]) + Number(stat[12])) / ticks);
            for (const task of fs.readdirSync(`/proc/${id}/task`))
                for (const child of fs.readFileSync(`/proc/${id}/task/${task}/children`, 'utf8').trim().split(/\s+/))
                    if (child) visit(child);
        } catch { /* gone */ }
    };
    visit(String(pid));
    return used;
}

// CPU seconds the processes alive at the end used since `before`; one that ended meanwhile
// (the last page's renderer) counts for nothing rather than against.
function cpuSecondsSince(before, after) {
    let total = 0;
    for (const [id, seconds] of after) total += seconds - (before.get(id) || 0);
    return total;
}

(async () => {
    const server = await serveSite();
    const browser = await launchBrowser();
    const pid = browser.browser.process().pid;
    for (const name of PROGRAMS) {
        const page = await browser.browser.newPage();
        await page.evaluateOnNewDocument(() => {
            const look = () => (typeof StarfieldPage !== 'undefined' && StarfieldPage.shownFrame() > 0
                ? (window.firstFrameAt = performance.now()) : requestAnimationFrame(look));
            requestAnimationFrame(look);
        });
        await page.goto(`${server.address}${name}.html?bare`);
        await waitForFrame(page, 1);
        await page.waitForFunction(() => window.firstFrameAt !== undefined);
        const firstFrame = await page.evaluate(() => window.firstFrameAt);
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
