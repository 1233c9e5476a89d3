// Keys in the page: which stay the browser's and which are the program's, Tab leaving the
// canvas, and the numpad by NumLock as on the desktop (starfield-basic's speed tells).
'use strict';
const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const {useSiteInBrowser, waitForFrame, readCanvas, litPixels} = require('./support');

const session = useSiteInBrowser();

async function open(name, query) {
    const page = await session.open(name, query);
    await waitForFrame(page, 2);
    return page;
}

// Whether the canvas kept each key-down from the browser; the test's own listener, after
// the canvas's, then keeps all but Tab too, so nothing reloads or closes during the test.
async function recordDefaults(page) {
    await page.evaluate(() => {
        window.keptFromBrowser = [];
        window.addEventListener('keydown', (e) => {
            window.keptFromBrowser.push([e.code, e.defaultPrevented]);
            if (e.code !== 'Tab') e.preventDefault();
        });
    });
}

async function chord(page, keys) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

describe('keys in the page', () => {
    test("the browser's own keys reach the browser; the programs' keys stay the program's", async () => {
        const page = await open('starfield-basic');
        await recordDefaults(page);
        const cases = [
            [['F5'], 'F5', false], [['Control', 'r'], 'KeyR', false], [['Control', 'l'], 'KeyL', false],
            [['Control', 'w'], 'KeyW', false], [['PageUp'], 'PageUp', true], [['PageDown'], 'PageDown', true],
            [['t'], 'KeyT', true], [['F10'], 'F10', true], [['Alt'], 'AltLeft', true],
            [['Alt', 'F4'], 'F4', true],
        ];
        for (const [keys] of cases) await chord(page, keys);
        const kept = new Map(await page.evaluate(() => window.keptFromBrowser));
        for (const [keys, code, program] of cases)
            assert.equal(kept.get(code), program, `${keys.join('+')}: ${program ? "the program's" : "the browser's"}`);
        // Alt+F4 was the program's: it ended with exit code 0.
        await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: 5000});
        assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), '0');
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    // The whole page, whose title bar has a button to move on to.
    test('Tab moves the focus on from the canvas, and Esc is the program\'s', async () => {
        const page = await open('starfield-basic', '');
        await page.focus('#canvas');
        await recordDefaults(page);
        await page.keyboard.press('Tab');
        assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.id), 'canvas');
        await page.focus('#canvas');
        await page.keyboard.press('Escape');
        assert.deepEqual(await page.evaluate(() => window.keptFromBrowser), [['Tab', false], ['Escape', true]]);
        await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: 5000});
        await page.close();
    });

    // Numpad 9 is Page Up with NumLock off and a digit with it on, as a PC keyboard sends
    // it (the page sees NumLock in the key's character).
    test('numpad 9 raises the speed with NumLock off and not with it on', async () => {
        const litAfterNumpad9 = async (key, keyCode) => {
            const page = await open('starfield-basic');
            const session = await page.target().createCDPSession();
            for (let i = 0; i < 10; i++) {
                for (const type of ['rawKeyDown', 'keyUp'])
                    await session.send('Input.dispatchKeyEvent', {type, key, code: 'Numpad9', location: 3,
                                                                  windowsVirtualKeyCode: keyCode});
            }
            const shown = await page.evaluate(() => StarfieldPage.shownFrame());
            await waitForFrame(page, shown + 60);
            const lit = litPixels(await readCanvas(page));
            await page.close();
            return lit;
        };
        const numLockOff = await litAfterNumpad9('PageUp', 0x21);
        const numLockOn = await litAfterNumpad9('9', 0x69);
        assert.ok(numLockOff > 1.5 * numLockOn,
                  `${numLockOff} lit pixels after numpad 9 without NumLock, ${numLockOn} with it`);
    });
});
