// The page's side of presenting: presents that come faster than the browser's animation
// frames are merged, so the canvas is drawn at most once per frame with the latest picture,
// and what each present changed shows; the canvas shows whole pixels at any device pixel
// ratio.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {DISPLAY_PROBE, useSiteInBrowser, waitForFrame} = require('./support');

const session = useSiteInBrowser(DISPLAY_PROBE);

// The probe's page, once the canvas shows both of its presents.
async function openProbe(viewport, query = '?bare') {
    const page = await session.browser.browser.newPage();
    if (viewport) await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => {
        window.canvasDraws = 0;
        const putImageData = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            window.canvasDraws++;
            return putImageData.apply(this, args);
        };
    });
    await page.goto(`${session.server.address}display-probe.html${query}`);
    await page.waitForFunction(() => window.probe.starfieldDisplay && window.probe.starfieldDisplay.shownFrame >= 2,
                               {timeout: 10000});
    return page;
}

// RGBA of the screenshot of a CSS-pixel rectangle, in device pixels; the page decodes it.
async function screenshotPixels(page, clip) {
    const png = await page.screenshot({clip, encoding: 'base64'});
    return page.evaluate(async (data) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return {width: canvas.width, height: canvas.height,
                rgba: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)};
    }, png);
}

// The lit pixels' 4-connected blocks: {left, top, right, bottom, count, values}.
function litBlocks({width, height, rgba}) {
    const seen = new Uint8Array(width * height);
    const lit = (i) => rgba[4 * i] || rgba[4 * i + 1] || rgba[4 * i + 2];
    const blocks = [];
    for (let start = 0; start < width * height; start++) {
        if (seen[start] || !lit(start)) continue;
        const block = {left: width, top: height, right: 0, bottom: 0, count: 0, values: new Set()};
        const stack = [start];
        seen[start] = 1;
        while (stack.length) {
            const i = stack.pop(), x = i % width, y = Math.floor(i / width);
            block.left = Math.min(block.left, x);
            block.top = Math.min(block.top, y);
            block.right = Math.max(block.right, x + 1);
            block.bottom = Math.max(block.bottom, y + 1);
            block.count++;
            block.values.add(rgba.slice(4 * i, 4 * i + 3).join(','));
            for (const [nx, ny] of [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]) {
                const n = ny * width + nx;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && !seen[n] && lit(n)) {
                    seen[n] = 1;
                    stack.push(n);
                }
            }
        }
        blocks.push(block);
    }
    return blocks;
}

test('two presents of different rectangles in one animation frame both show', async () => {
    const page = await openProbe();
    try {
        const seen = await page.evaluate(() => {
            const canvas = document.getElementById('canvas');
            const at = (x, y) => Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)).join(',');
            return {draws: window.canvasDraws, shown: window.probe.starfieldDisplay.shownFrame,
                    white: at(10, 10), red: at(12, 35), blue: at(50, 35), black: at(30, 20)};
        });
        // One draw showed both: the two presents fell in one frame.
        assert.deepEqual(seen, {draws: 1, shown: 2, white: '255,255,255', red: '255,0,0', blue: '0,0,255',
                                black: '0,0,0'});
    } finally {
        await page.close();
    }
});

// A picture is handed to the canvas only where it differs from the one before; the canvas
// starts black, and a first picture as black is still shown, so the page knows it is.
test('a first picture all black is shown', async () => {
    const page = await session.browser.browser.newPage();
    try {
        await page.goto(`${session.server.address}display-probe.html?bare&black`);
        await page.waitForFunction(() => window.probe.starfieldDisplay && window.probe.starfieldDisplay.shownFrame >= 1,
                                   {timeout: 10000});
    } finally {
        await page.close();
    }
});

// Two white pixels of the probe's picture, at (10, 10) and (13, 13): at a ratio of 1.5 a
// canvas scaled by 1.5 gives them blocks of different sizes, a smoothed one grey edges. The
// canvas alone at the corner, and inside the page's window frame.
test('each pixel is one block of whole device pixels at full value, at device pixel ratios 2 and 1.5', async () => {
    for (const [ratio, query] of [[2, '?bare'], [1.5, '?bare'], [1.5, '']]) {
        const page = await openProbe({width: 800, height: 600, deviceScaleFactor: ratio}, query);
        try {
            const scale = 2;  // device pixels per canvas pixel: the ratio rounded
            const {x, y} = await page.$eval('#canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
            const blocks = litBlocks(await screenshotPixels(page, {x, y, width: 20, height: 20}));
            const summary = blocks.map((b) => ({x: b.left, y: b.top, width: b.right - b.left,
                                                height: b.bottom - b.top, count: b.count, values: [...b.values]}));
            assert.deepEqual(summary, [10, 13].map((p) => ({x: p * scale, y: p * scale, width: scale, height: scale,
                                                            count: scale * scale, values: ['255,255,255']})),
                             `at a ratio of ${ratio}, canvas at ${x}, ${y}`);
        } finally {
            await page.close();
        }
    }
});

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

// The page's own callback runs first in every animation frame and posts a message, which
// runs in the first task after that frame's paint. The program's turn comes after it: a
// program that runs inside the frame instead holds the paint back by its whole turn, and
// presents more before the message runs.
function logFramesAndTheirPaints() {
    window.frameLog = [];
    const display = () => typeof StarfieldPage !== 'undefined' && StarfieldPage.module &&
                          StarfieldPage.module.starfieldDisplay;
    const afterPaint = new MessageChannel();
    let entry = null;
    afterPaint.port1.onmessage = () => {
        const d = display();
        entry.presentedAfter = d ? d.presented : 0;
        entry.shownAfter = d ? d.shownFrame : 0;
        window.frameLog.push(entry);
    };
    const frame = () => {
        const d = display();
        entry = {presentedBefore: d ? d.presented : 0};
        afterPaint.port2.postMessage(0);
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

test('a program that never waits runs between animation frames: each frame paints the last present made before it', async () => {
    const page = await session.browser.browser.newPage();
    try {
        await page.evaluateOnNewDocument(logFramesAndTheirPaints);
        await page.goto(`${session.server.address}starfield-basic.html?bare`);
        await page.waitForFunction(() => window.frameLog.filter((f) => f.presentedBefore > 0).length >= 40,
                                   {timeout: 10000});
        const frames = (await page.evaluate(() => window.frameLog)).filter((f) => f.presentedBefore > 0);
        // The first present, made while the program started, is shown by the first frame after it.
        assert.deepEqual(frames[0], {presentedBefore: frames[0].presentedBefore, presentedAfter: frames[0].presentedBefore,
                                     shownAfter: frames[0].presentedBefore});
        const inside = frames.filter((f) => f.presentedAfter !== f.presentedBefore);
        assert.deepEqual(inside, [], 'frames in which the program presented before the paint');
        const stale = frames.filter((f) => f.shownAfter !== f.presentedBefore);
        assert.deepEqual(stale, [], 'frames that painted an older present than the last one');
        // The program did run, between the frames.
        const between = frames.filter((f, i) => i > 0 && f.presentedBefore > frames[i - 1].presentedAfter);
        assert.ok(between.length >= frames.length / 2, `${between.length} of ${frames.length} frames had a new present`);
    } finally {
        await page.close();
    }
});
