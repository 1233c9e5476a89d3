// Keys in the page: which stay the browser's and which are the program's, Tab leaving the
// canvas, the numpad by NumLock as on the desktop (starfield-basic's speed tells), and what
// the display probe is given: every key, at the native backends' places, with the character
// the layout types.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const {describe, test} = require('node:test');
const {DISPLAY_PROBE, useSiteInBrowser, waitForFrame, readCanvas, litPixels} = require('./support');

const session = useSiteInBrowser(DISPLAY_PROBE);

// The probe's page; `layout` stands for the browser's keyboard layout map (none: the
// browser has no map).
async function openProbe(layout) {
    const page = await session.browser.browser.newPage();
    await page.evaluateOnNewDocument((entries) => {
        const map = entries && new Map(entries);
        Object.defineProperty(navigator, 'keyboard', {value: map ? {getLayoutMap: async () => map} : undefined});
    }, layout || null);
    await page.goto(`${session.server.address}display-probe.html?bare`);
    await page.waitForFunction(() => window.probe.starfieldDisplay && window.probe.starfieldDisplay.shownFrame >= 2,
                               {timeout: 10000});
    await page.focus('#canvas');
    return page;
}

const probeKeys = (page) => page.evaluate(() => window.probe.probeKeys.splice(0));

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
            [['Control', 'w'], 'KeyW', false], [['Alt', 'ArrowLeft'], 'ArrowLeft', false],
            [['Alt', 'ArrowRight'], 'ArrowRight', false], [['Alt', 'Home'], 'Home', false], [['Alt', 'd'], 'KeyD', false],
            [['F1'], 'F1', false], [['F3'], 'F3', false], [['F6'], 'F6', false], [['F7'], 'F7', false],
            [['F10'], 'F10', false], [['F11'], 'F11', false], [['F12'], 'F12', false], [['Alt'], 'AltLeft', false],
            [['Alt', 't'], 'KeyT', false], [['Shift', 'Space'], 'Space', false],
            [['PageUp'], 'PageUp', true], [['PageDown'], 'PageDown', true], [['Shift', 'T'], 'KeyT', true],
            [['Enter'], 'Enter', true], [['ArrowDown'], 'ArrowDown', true], [['Alt', 'F4'], 'F4', true],
        ];
        for (const [keys, code, program] of cases) {
            await page.evaluate(() => { window.keptFromBrowser = []; });
            await chord(page, keys);
            const kept = new Map(await page.evaluate(() => window.keptFromBrowser));
            assert.equal(kept.get(code), program, `${keys.join('+')}: ${program ? "the program's" : "the browser's"}`);
        }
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

    // Linux's key numbers (evdev keycodes less 8) of the keys whose place is extended on a PC,
    // and of their unextended twins.
    const KEY_NUMBERS = {
        AltRight: 100, ControlRight: 97, ArrowUp: 103, ArrowDown: 108, ArrowLeft: 105, ArrowRight: 106,
        Insert: 110, Delete: 111, Home: 102, End: 107, PageUp: 104, PageDown: 109, NumpadEnter: 96,
        NumpadDivide: 98, PrintScreen: 99, MetaLeft: 125, ContextMenu: 127, AltLeft: 56, ControlLeft: 29,
        Enter: 28, Slash: 53, KeyA: 30, F11: 87, Escape: 1,
    };

    test("every key reaches the program at the native backends' place, the browser's own keys too", async () => {
        const codes = Object.keys(KEY_NUMBERS);
        const native = new Map(execFileSync(process.env.STARFIELD_KEY_PLACES,
                                            codes.map((code) => String(KEY_NUMBERS[code] + 8)), {encoding: 'utf8'})
            .trim().split('\n').map((line) => {
                const [keycode, scanCode, extended] = line.split(' ').map(Number);
                return [keycode, {scanCode, extended: extended === 1}];
            }));
        const page = await openProbe();
        await recordDefaults(page);
        for (const code of codes) await page.keyboard.press(code);
        await page.waitForFunction((n) => window.probe.probeKeys.length >= n, {timeout: 5000}, 2 * codes.length);
        const given = await probeKeys(page);
        assert.deepEqual(given.map((key) => [key.down, key.scanCode, key.extended]),
                         codes.flatMap((code) => {
                             const place = native.get(KEY_NUMBERS[code] + 8);
                             return [[true, place.scanCode, place.extended], [false, place.scanCode, place.extended]];
                         }),
                         codes.join(' '));
        await page.close();
    });

    // A German layout as the browser tells it: ß, AltGr+Q, Shift+2 and the dead acute.
    const GERMAN = [['Equal', '\u00B4'], ['Minus', '\u00DF'], ['KeyQ', 'q'], ['KeyE', 'e']];
    const ALT_GR = 6;  // CDP's modifiers: Alt and Ctrl, as a browser on Windows reports AltGr
    const typing = [
        // [code, key, CDP modifiers, character given, dead]
        ['Minus', '\u00DF', 0, 0xDF, false], ['KeyQ', '@', ALT_GR, 0x40, false], ['Digit2', '"', 8, 0x22, false],
        ['KeyA', 'a', 2, 0x61, false], ['Enter', 'Enter', 0, 0, false],
        // The browser gives "é" after the dead key; the runtime composes the letter itself.
        ['Equal', 'Dead', 0, 0xB4, true], ['KeyE', '\u00E9', 0, 0x65, false],
        // What does not compose stays as it came.
        ['Equal', 'Dead', 0, 0xB4, true], ['KeyQ', 'q', 0, 0x71, false],
    ];
    async function typeOnProbe(layout, keys) {
        const page = await openProbe(layout);
        const cdp = await page.target().createCDPSession();
        for (const [code, key, modifiers] of keys)
            for (const type of ['rawKeyDown', 'keyUp'])
                await cdp.send('Input.dispatchKeyEvent', {type, code, key, modifiers});
        await page.waitForFunction((n) => window.probe.probeKeys.length >= n, {timeout: 5000}, 2 * keys.length);
        const given = await probeKeys(page);
        await page.close();
        return given;
    }

    test('key-downs carry the character the layout types, and dead keys their spacing form', async () => {
        const given = await typeOnProbe(GERMAN, typing);
        assert.deepEqual(given.map((key) => [key.down, key.character, key.dead]),
                         typing.flatMap(([, , , character, dead]) => [[true, character, dead], [false, 0, false]]));
    });

    test('without a layout map a dead key types nothing yet, and the next key what the browser composed',
         async () => {
        const given = await typeOnProbe(null, [['Equal', 'Dead', 0], ['KeyE', '\u00E9', 0]]);
        assert.deepEqual(given.filter((key) => key.down).map((key) => [key.character, key.dead]),
                         [[0, true], [0xE9, false]]);
    });
});
