// The page's side of presenting: presents that come faster than the browser's animation
// frames are merged, so the canvas is drawn at most once per frame with the latest picture.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {useSiteInBrowser, waitForFrame} = require('./support');

const session = useSiteInBrowser();

// The animation frames that draw the canvas slowed to one per 100 ms, so several presents
// (one per 60 Hz refresh) fall inside each; the program's own turns keep their pace. The
// page counts the drawing frames run and the canvas draws.
function slowAnimationFrames() {
    window.presentationCounts = {frames: 0, draws: 0};
    const counts = window.presentationCounts;
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        const display = typeof StarfieldPage !== 'undefined' && StarfieldPage.module &&
                        StarfieldPage.module.starfieldDisplay;
        if (!display || callback !== display.show) return requestFrame(callback);
        return setTimeout(() => {
            counts.frames++;
            callback(performance.now());
        }, 100);
    };
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        counts.draws++;
        return putImageData.apply(this, args);
    };
}

test('presents within one animation frame are merged into one draw of the latest picture', async () => {
    const page = await session.browser.browser.newPage();
    try {
        await page.evaluateOnNewDocument(slowAnimationFrames);
        await page.goto(`${session.server.address}starfield-basic.html?bare`);
        await waitForFrame(page, 1);
        const start = await page.evaluate(() => ({...window.presentationCounts,
                                                   presented: StarfieldPage.module.starfieldDisplay.presented}));
        await new Promise((resolve) => setTimeout(resolve, 1500));
        const end = await page.evaluate(() => ({...window.presentationCounts,
                                                 presented: StarfieldPage.module.starfieldDisplay.presented,
                                                 shown: StarfieldPage.shownFrame()}));
        const frames = end.frames - start.frames, draws = end.draws - start.draws;
        const presents = end.presented - start.presented;
        assert.ok(frames >= 5, `only ${frames} animation frames ran`);
        assert.ok(presents >= 2 * frames, `${presents} presents in ${frames} frames: too few to merge`);
        assert.ok(draws <= frames, `${draws} canvas draws in ${frames} animation frames`);
        // The frame shows the last present handed over before it ran.
        assert.ok(end.presented - end.shown <= presents / frames + 2, JSON.stringify(end));
    } finally {
        await page.close();
    }
});
