// A page whose program cannot load: a missing .wasm (404), a corrupt one, and the page
// opened as a file. Each shows one line saying what failed and what to try, and offers
// "Start again", which starts the program once the file is there.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const {test} = require('node:test');
const {site, useSiteInBrowser, waitForFrame} = require('./support');

const session = useSiteInBrowser();

// A page of its own browser context, so no service worker of another page answers for
// the server; `answer` replaces the server's reply to the program's .wasm while it is set.
async function openWith(url, answer) {
    const context = await session.browser.browser.createBrowserContext();
    const page = await context.newPage();
    page.answer = answer;
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        if (page.answer && request.url().endsWith('.wasm')) request.respond(page.answer);
        else request.continue();
    });
    await page.goto(url);
    page.context = context;
    return page;
}

async function statusAfterFailure(page) {
    await page.waitForFunction(() => document.body.dataset.loadFailed !== undefined, {timeout: 10000});
    return page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        restartShown: !document.getElementById('restart').hidden,
    }));
}

const ADVICE = 'Serve the folder with ./dev web and open the address it prints.';
const CASES = [
    {what: 'a missing .wasm', answer: {status: 404, body: 'not here'},
     failed: /^starfield-basic\.wasm could not be fetched \(HTTP 404\)$/},
    {what: 'a corrupt .wasm', answer: {status: 200, contentType: 'application/wasm', body: 'not a module'},
     failed: /^starfield-basic\.wasm is not a program this browser can run \(.*CompileError.*\)$/},
];

for (const c of CASES) {
    test(`${c.what}: one line with what failed and what to try, and Start again`, async () => {
        const page = await openWith(`${session.server.address}starfield-basic.html`, c.answer);
        const {status, restartShown} = await statusAfterFailure(page);
        const prefix = 'starfield-basic could not start: ';
        assert.ok(status.startsWith(prefix) && status.endsWith(`. ${ADVICE}`), status);
        assert.match(status.slice(prefix.length, -ADVICE.length - 2), c.failed);
        assert.equal(status.includes('\n'), false);
        assert.equal(restartShown, true);

        // With the file served again, Start again runs the program.
        page.answer = null;
        await page.click('#restart');
        await waitForFrame(page, 3);
        assert.equal(await page.$eval('#status', (element) => element.textContent), '');
        await page.context.close();
    });
}

test('a page opened as a file says to serve the folder', async () => {
    const file = path.join(site, 'starfield-modal.html');
    const page = await openWith(`file://${file}`, null);
    const {status, restartShown} = await statusAfterFailure(page);
    assert.equal(status, `starfield-modal cannot load starfield-modal.wasm from a page opened as a file. ${ADVICE}`);
    assert.equal(restartShown, true);
    await page.context.close();
});
