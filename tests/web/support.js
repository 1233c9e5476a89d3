// What the browser tests share: the built site served on 127.0.0.1 (port 8000 or the next
// free one), Debian's chromium started headless with a fresh profile, and readers of the
// canvas a program draws on.
'use strict';
const {execFileSync} = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {after, before} = require('node:test');
const puppeteer = require('puppeteer-core');

const top = path.resolve(__dirname, '../..');
const site = process.env.STARFIELD_SITE || path.join(top, 'build-web/site');

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.ico': 'image/x-icon'};

function listen(server, port) {
    return new Promise((resolve, reject) => {
        server.once('error', (error) => (error.code === 'EADDRINUSE' && port < 8100 ? resolve(listen(server, port + 1))
                                                                                      : reject(error)));
        server.listen(port, '127.0.0.1', () => resolve(port));
    });
}

// `extra` serves more files beside the site's: {name in the site: file}, or a function that
// answers the request itself: (request, response, file in the site).
async function serveSite(extra = {}) {
    if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site}: run web/build-site.sh`);
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
        const added = Object.hasOwn(extra, name);
        if (added && typeof extra[name] === 'function') {
            extra[name](request, response, path.join(site, name));
            return;
        }
        const file = added ? extra[name] : path.join(site, path.normalize(name));
        if (!(added || file.startsWith(site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
        fs.createReadStream(file).pipe(response);
    });
    const port = await listen(server, 8000);
    return {address: `http://127.0.0.1:${port}/`, close: () => server.close()};
}

function chromiumPath() {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'starfield-chromium-'));
    const args = ['--headless', '--no-first-run', '--disable-gpu', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                                            ignoreDefaultArgs: true, defaultViewport: {width: 1024, height: 768}});
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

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

// Opens `url` in a new page and returns it with the time from the start of navigation until
// the canvas first showed a present, in ms. The probe looks once the callbacks of each
// animation frame have run, so it sees a frame drawn in the frame that drew it.
async function openAtFirstFrame(browser, url) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
        const look = () => (typeof StarfieldPage !== 'undefined' && StarfieldPage.shownFrame() > 0
            ? (window.firstFrameAt = performance.now()) : requestAnimationFrame(() => setTimeout(look)));
        requestAnimationFrame(() => setTimeout(look));
    });
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, {timeout: 10000});
    return {page, firstFrame: await page.evaluate(() => window.firstFrameAt)};
}

// Waits until the canvas shows at least `frame` presents; returns what page.evaluate gives.
async function waitForFrame(page, frame, timeout = 10000) {
    await page.waitForFunction((n) => StarfieldPage.shownFrame() >= n, {timeout}, frame);
}

// Waits until the canvas shows a present and the program has gone on `turns` times since. A
// picture drawn again as it was is not presented again, so a program whose picture stays the
// same makes no more presents.
async function waitForTurns(page, turns, timeout = 10000) {
    await waitForFrame(page, 1, timeout);
    const from = await page.evaluate(() => StarfieldPage.module.starfieldDisplay.turns);
    await page.waitForFunction((n) => StarfieldPage.module.starfieldDisplay.turns >= n, {timeout}, from + turns);
}

// The canvas pixels as RGB bytes, the number of the present and of the window's paint they
// show, read at one moment.
async function readCanvas(page) {
    const {frame, picture, width, height, rgba} = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        return {frame: StarfieldPage.shownFrame(), picture: StarfieldPage.shownPicture(),
                width: canvas.width, height: canvas.height, rgba: Array.from(image.data)};
    });
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4) {
        rgb[j++] = rgba[i];
        rgb[j++] = rgba[i + 1];
        rgb[j++] = rgba[i + 2];
    }
    return {frame, picture, width, height, rgb};
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

function litPixels({rgb}) {
    let lit = 0;
    for (let i = 0; i < rgb.length; i += 3) if (rgb[i] || rgb[i + 1] || rgb[i + 2]) lit++;
    return lit;
}

// The browser tests' own program (tests/web/display_probe.cpp, built by run-tests.sh) and its
// page, to serve beside the site: open it as display-probe.html.
const probeBin = path.join(top, 'build-web/cmake/bin');
const DISPLAY_PROBE = {
    'display-probe.html': path.join(__dirname, 'display_probe.html'),
    'web-display-probe.js': path.join(probeBin, 'web-display-probe.js'),
    'web-display-probe.wasm': path.join(probeBin, 'web-display-probe.wasm'),
};

// For the tests of one file: the site (and `extra`, as serveSite takes it) served and a
// browser started before them, both closed after. `open` loads a program's page and gathers
// its uncaught errors in page.errors.
function useSiteInBrowser(extra = {}) {
    const session = {server: null, browser: null};
    before(async () => {
        session.server = await serveSite(extra);
        session.browser = await launchBrowser();
    });
    after(async () => {
        await session.browser.close();
        session.server.close();
    });
    session.open = async (name, query = '?bare') => {
        const page = await session.browser.browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(`${session.server.address}${name}.html${query}`);
        page.errors = errors;
        return page;
    };
    return session;
}

module.exports = {top, site, DISPLAY_PROBE, serveSite, launchBrowser, useSiteInBrowser, waitForFrame, waitForTurns, readCanvas, sha256, litPixels,
                  treeCpuSeconds, cpuSecondsSince, openAtFirstFrame};
