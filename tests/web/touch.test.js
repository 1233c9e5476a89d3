// A phone: the page fits the screen's width, and its touch controls and a tap on the canvas
// send the program the same key messages as the keyboard.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {DISPLAY_PROBE, useSiteInBrowser} = require('./support');

const session = useSiteInBrowser(DISPLAY_PROBE);
const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

async function openOnPhone(path, ready) {
    const page = await session.browser.browser.newPage();
    await page.setViewport(PHONE);
    await page.goto(`${session.server.address}${path}`);
    await page.waitForFunction(ready, {timeout: 10000});
    return page;
}

test('every program page fits a phone and offers touch controls sized for a finger', async () => {
    for (const name of ['starfield-basic', 'starfield-overlay', 'starfield-timed', 'starfield-modal',
                        'starfield-compact']) {
        const page = await openOnPhone(`${name}.html`, () => StarfieldPage.shownFrame() > 0);
        const seen = await page.evaluate(() => ({
            width: document.documentElement.scrollWidth,
            buttons: [...document.querySelectorAll('.touch-controls button')].map((button) => {
                const box = button.getBoundingClientRect();
                return [button.textContent, box.width >= 44 && box.height >= 44];
            }),
        }));
        assert.deepEqual(seen, {width: 390, buttons: [['Page Up', true], ['Page Down', true], ['T', true],
                                                      ['Esc', true]]}, name);
        await page.close();
    }
});

test('the touch controls and a tap on the canvas send what the keyboard sends', async () => {
    const page = await openOnPhone('display-probe.html',
                                   () => window.probe.starfieldDisplay && window.probe.starfieldDisplay.shownFrame >= 2);
    const given = async (count) => {
        await page.waitForFunction((n) => window.probe.probeKeys.length >= n, {timeout: 5000}, count);
        return (await page.evaluate(() => window.probe.probeKeys.splice(0)))
            .map((key) => [key.virtualKey, key.scanCode, key.extended, key.down]);
    };
    await page.focus('#canvas');
    for (const key of ['PageUp', 'PageDown', 't', 'Escape', 't']) await page.keyboard.press(key);
    const typed = await given(10);
    for (const label of ['Page Up', 'Page Down', 'T', 'Esc']) {
        const [button] = await page.$$(`xpath/.//div[@class="touch-controls"]/button[text()="${label}"]`);
        await button.tap();
    }
    await page.tap('#canvas');
    assert.deepEqual(await given(10), typed);
    await page.close();
});
