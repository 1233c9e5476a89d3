// A page whose program cannot load: a script or the .wasm missing (404) or failing (500 with
// an HTML body), a corrupt .wasm, a .wasm that stalls, and the page opened as a file. Each
// shows one line saying what failed and what to try, and offers "Start again", which starts
// the program once the file is there.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test} = require('node:test');
const {site, serveSite, useSiteInBrowser, waitForFrame} = require('./support');

const session = useSiteInBrowser();

// A page of its own browser context, so no service worker of another page answers for
// the server; `answers` replaces the server's reply to a file of the site, by name, while
// that name is in it.
async function openWith(url, answers = {}) {
    const context = await session.browser.browser.createBrowserContext();
    const page = await context.newPage();
    page.answers = answers;
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        const name = path.basename(new URL(request.url()).pathname);
        if (Object.hasOwn(page.answers, name)) request.respond(page.answers[name]);
        else request.continue();
    });
    await page.goto(url);
    page.context = context;
    return page;
}

async function statusAfterFailure(page, timeout = 10000) {
    await page.waitForFunction(() => document.body.dataset.loadFailed !== undefined, {timeout});
    return page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        restartShown: !document.getElementById('restart').hidden,
    }));
}

// The line's three parts: the program, what failed, what to try.
function assertOneLine(status, failed, advice) {
    const prefix = 'starfield-basic could not start: ';
    assert.ok(status.startsWith(prefix) && status.endsWith(`. ${advice}`), status);
    assert.match(status.slice(prefix.length, -advice.length - 2), failed);
    assert.equal(status.includes('\n'), false);
}

const SERVE = 'Serve the folder with ./dev web and open the address it prints.';
const NEWER = 'The programs need WebAssembly SIMD and bulk memory (Chrome or Edge 91, Firefox 89, ' +
              'Safari 16.4 or later); in such a browser, build the site again with ./dev web.';
const SERVER_ERROR = {status: 500, contentType: 'text/html', body: '<html><body><h1>Internal Server Error</h1></body></html>'};
const CASES = [
    {file: 'starfield-basic.wasm', what: 'missing', answer: {status: 404, body: 'not here'},
     failed: /^starfield-basic\.wasm could not be fetched \(HTTP 404\)$/},
    {file: 'starfield-basic.wasm', what: 'failing', answer: SERVER_ERROR,
     failed: /^starfield-basic\.wasm could not be fetched \(HTTP 500\)$/},
    {file: 'starfield-basic.wasm', what: 'corrupt', answer: {status: 200, contentType: 'application/wasm', body: 'not a module'},
     failed: /^starfield-basic\.wasm is not a program this browser can run \(.*CompileError.*\)$/, advice: NEWER},
    {file: 'starfield-basic.js', reloads: true, what: 'missing', answer: {status: 404, body: 'not here'},
     failed: /^starfield-basic\.js could not be fetched \(HTTP 404\)$/},
    {file: 'starfield-basic.js', reloads: true, what: 'failing', answer: SERVER_ERROR,
     failed: /^starfield-basic\.js could not be fetched \(HTTP 500\)$/},
    {file: 'page.js', reloads: true, what: 'missing', answer: {status: 404, body: 'not here'},
     failed: /^page\.js could not be fetched \(HTTP 404\)$/},
    {file: 'page.js', reloads: true, what: 'failing', answer: SERVER_ERROR,
     failed: /^page\.js could not be fetched \(HTTP 500\)$/},
];

for (const c of CASES) {
    test(`${c.file} ${c.what}: one line with what failed and what to try, and Start again`, async () => {
        const page = await openWith(`${session.server.address}starfield-basic.html`, {[c.file]: c.answer});
        const {status, restartShown} = await statusAfterFailure(page);
        assertOneLine(status, c.failed, c.advice || SERVE);
        assert.equal(restartShown, true);

        // With the file served again, Start again runs the program: after a script, in the
        // page loaded anew.
        page.answers = {};
        await Promise.all([c.reloads && page.waitForNavigation(), page.click('#restart')]);
        await waitForFrame(page, 3);
        assert.equal(await page.$eval('#status', (element) => element.textContent), '');
        await page.context.close();
    });
}

test('a .wasm that stops arriving: the line says so once the bound has passed, and Start again', async () => {
    // The headers and the first bytes, then nothing, until `stalling` is cleared.
    let stalling = true;
    const held = [];
    const server = await serveSite({
        'starfield-basic.wasm': (request, response, file) => {
            const bytes = fs.readFileSync(file);
            response.writeHead(200, {'Content-Type': 'application/wasm', 'Content-Length': bytes.length});
            if (!stalling) {
                response.end(bytes);
                return;
            }
            response.write(bytes.subarray(0, 1024));
            held.push(response);
        },
    });
    try {
        const page = await openWith(`${server.address}starfield-basic.html`);
        const bound = await page.evaluate(() => StarfieldPage.stallSeconds);
        const {status, restartShown} = await statusAfterFailure(page, 1000 * (bound + 10));
        assertOneLine(status, new RegExp(`^starfield-basic\\.wasm stopped arriving \\(nothing for ${bound} s\\)$`),
                      'Check that ./dev web still runs, then press Start again.');
        assert.equal(restartShown, true);

        stalling = false;
        await page.click('#restart');
        await waitForFrame(page, 3);
        assert.equal(await page.$eval('#status', (element) => element.textContent), '');
        await page.context.close();
    } finally {
        for (const response of held) response.destroy();
        server.close();
    }
});

test('a page opened as a file says to serve the folder', async () => {
    const file = path.join(site, 'starfield-modal.html');
    const page = await openWith(`file://${file}`);
    const {status, restartShown} = await statusAfterFailure(page);
    assert.equal(status, `starfield-modal could not start: a page opened as a file cannot load starfield-modal.wasm. ${SERVE}`);
    assert.equal(restartShown, true);
    await page.context.close();
});
