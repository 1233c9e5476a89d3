// The five programs in Chromium: window size, the frames they draw, their keys, their end.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test} = require('node:test');
const {top, useSiteInBrowser, waitForFrame, waitForTurns, readCanvas, sha256, litPixels} = require('./support');

const frameTool = process.env.STARFIELD_FRAMES || path.join(top, 'build/bin/starfield-frames');

// Client sizes of the desktop build: dialog units of each template at 6 x 13 base units.
const PROGRAMS = [
    {name: 'starfield-basic', width: 486, height: 312},
    {name: 'starfield-overlay', width: 486, height: 312},
    {name: 'starfield-timed', width: 486, height: 312},
    {name: 'starfield-modal', width: 405, height: 224},
    {name: 'starfield-compact', width: 374, height: 258},
];

const {open} = useSiteInBrowser();

async function pressTimes(page, key, times) {
    for (let i = 0; i < times; i++) await page.keyboard.press(key);
}

// Frame `frame` of starfield-frames at the basic window's size, with its hash and pixels.
function toolFrame(frame, keys) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'starfield-frames-'));
    try {
        const args = ['--size', '486x312', '--frames', String(frame), '--ppm', dir, '--dump', String(frame)];
        if (keys) args.push('--keys', keys);
        // A line per frame: thousands of them for a program that paints as fast as it can.
        const lines = execFileSync(frameTool, args, {encoding: 'utf8', maxBuffer: 1 << 28}).trim().split('\n');
        const ppm = fs.readFileSync(path.join(dir, `frame_${frame}.ppm`));
        const header = ppm.toString('latin1', 0, 20).match(/^P6\s+\d+\s+\d+\s+255\s/)[0];
        return {hash: lines[frame - 1].split(' ')[1], rgb: ppm.subarray(header.length)};
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

describe('every program', () => {
    for (const program of PROGRAMS) {
        test(`${program.name}: a canvas of the client size, ended by Esc with exit code 0`, async () => {
            const page = await open(program.name, '');
            await waitForTurns(page, 3);
            const size = await page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
            assert.deepEqual(size, [program.width, program.height]);
            await page.keyboard.press('Escape');
            await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: 5000});
            assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), '0');
            assert.match(await page.$eval('#status', (status) => status.textContent), /exit code 0\b/);
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }
});

describe('starfield-basic', () => {
    test('the canvas shows exactly the frame starfield-frames renders', async () => {
        const page = await open('starfield-basic');
        await waitForFrame(page, 20);
        const canvas = await readCanvas(page);
        assert.ok(canvas.picture >= canvas.frame, `present ${canvas.frame} shows paint ${canvas.picture}`);
        assert.equal(sha256(canvas.rgb), toolFrame(canvas.picture).hash, `paint ${canvas.picture}`);
        await page.close();
    });

    test('ten Page Up presses light more pixels, and T turns the trails into dots', async () => {
        const page = await open('starfield-basic');
        await waitForFrame(page, 5);
        await pressTimes(page, 'PageUp', 10);
        const shown = await page.evaluate(() => StarfieldPage.shownFrame());
        await waitForFrame(page, shown + 30);
        const fast = await readCanvas(page);
        const sameFrameAtStartSpeed = toolFrame(fast.picture);
        assert.ok(litPixels(fast) > 1.5 * litPixels(sameFrameAtStartSpeed),
                  `${litPixels(fast)} lit pixels at ten steps faster, ${litPixels(sameFrameAtStartSpeed)} at the start speed`);

        await page.keyboard.press('T');
        await waitForFrame(page, fast.frame + 30);
        const dots = await readCanvas(page);
        const trailsAtThatSpeed = toolFrame(dots.picture, Array(10).fill('1:PRIOR').join(','));
        assert.ok(litPixels(dots) < litPixels(trailsAtThatSpeed) / 2,
                  `${litPixels(dots)} lit pixels as dots, ${litPixels(trailsAtThatSpeed)} with trails`);
        await page.close();
    });

    // Alt arrives as a key of its own, as on the desktop, so Alt+F4 is the system's close.
    test('Alt+F4 ends the program with exit code 0', async () => {
        const page = await open('starfield-basic');
        await waitForFrame(page, 2);
        await page.keyboard.down('Alt');
        await page.keyboard.press('F4');
        await page.keyboard.up('Alt');
        await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: 5000});
        assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), '0');
        await page.close();
    });

    test('the page does not scroll on Page Down', async () => {
        const page = await open('starfield-basic', '');
        await page.setViewport({width: 600, height: 300});
        await waitForFrame(page, 2);
        await pressTimes(page, 'PageDown', 3);
        assert.equal(await page.evaluate(() => window.scrollY), 0);
        await page.close();
    });

    test('the title bar shows the title and icon; its close button ends the program', async () => {
        const page = await open('starfield-basic', '');
        await waitForFrame(page, 2);
        assert.equal(await page.$eval('#title-text', (title) => title.textContent), 'starfield window');
        const iconPixels = await page.$eval('#title-icon', (icon) =>
            icon.getContext('2d').getImageData(0, 0, 16, 16).data.filter((_, i) => i % 4 === 3 && _ > 0).length);
        assert.ok(iconPixels > 0, 'the small icon is drawn');
        await page.click('#close');
        await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: 5000});
        assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), '0');

        await page.click('#restart');
        await waitForFrame(page, 3);
        assert.equal(await page.$eval('body', (body) => body.dataset.exitCode), undefined);
        await page.close();
    });

    test('the site works offline once loaded', async () => {
        const page = await open('starfield-basic');
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.setOfflineMode(true);
        await page.reload();
        await waitForFrame(page, 3);
        await page.setOfflineMode(false);
        await page.close();
    });
});

describe('programs with the text overlay', () => {
    for (const name of ['starfield-overlay', 'starfield-timed']) {
        test(`${name} shows uniform RGB(1, 0, 0)`, async () => {
            const page = await open(name);
            await waitForTurns(page, 30);
            const {rgb} = await readCanvas(page);
            const other = rgb.findIndex((value, i) => value !== (i % 3 === 0 ? 1 : 0));
            assert.equal(other, -1, `pixel ${Math.floor(other / 3)} differs`);
            await page.close();
        });
    }

    // The text moves a pixel a tick of its 35 ms timer, so its speed tells the timer's rate: over
    // a stretch with the page shown, then one with it hidden (the page told so, as a browser
    // tells a page in a background tab; its timers are not slowed here), whose moves show when
    // the page shows again.
    test('starfield-modal moves its text at 1000/35 px/s, shown and hidden', async () => {
        const page = await open('starfield-modal');
        // The top row of the white text and the moment it was read.
        const sample = () => page.evaluate(() => {
            const canvas = document.getElementById('canvas');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            for (let i = 0; i < data.length; i += 4)
                if (data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255)
                    return {row: Math.floor(i / 4 / canvas.width), at: performance.now()};
            return {row: null, at: performance.now()};
        });
        const setHidden = (hidden) => page.evaluate((hidden) => {
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
            Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                                 get: () => (hidden ? 'hidden' : 'visible')});
            document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
        await page.waitForFunction(() => StarfieldPage.shownFrame() > 0);
        // The text is drawn within the first second; a page that never draws it fails here.
        const deadline = Date.now() + 10000;
        let first = await sample();
        while (first.row === null) {
            if (Date.now() > deadline) assert.fail('no white text on the canvas 10 s after its first frame');
            await new Promise((resolve) => setTimeout(resolve, 20));
            first = await sample();
        }
        const turns = () => page.evaluate(() => StarfieldPage.module.starfieldDisplay.turns);
        const presented = () => page.evaluate(() => StarfieldPage.module.starfieldDisplay.presented);
        const firstTurns = await turns();
        const firstPresented = await presented();
        await new Promise((resolve) => setTimeout(resolve, 1500));
        const shown = {...await sample(), turns: await turns()};
        // Only the text's moves change the picture (the frame ticks' stars never show): the
        // frame ticks' compositions, drawn again as they were, are not handed to the canvas.
        const presents = await presented() - firstPresented;
        assert.ok(presents <= first.row - shown.row + 2, `${presents} presents for ${first.row - shown.row} moves`);
        await setHidden(true);
        await new Promise((resolve) => setTimeout(resolve, 1500));
        // Showing the page draws the whole picture at once.
        await setHidden(false);
        const hidden = {...await sample(), turns: await turns()};
        // The thread goes on only when a timer is due (100 + 1000/35 a second) or a present
        // waits for the refresh (60): a wait that ends early or spins goes on more often.
        const most = 100 + 1000 / 35 + 60;
        for (const [stretch, from, to] of [['shown', {...first, turns: firstTurns}, shown], ['hidden', shown, hidden]]) {
            const seconds = (to.at - from.at) / 1000;
            const speed = (from.row - to.row) / seconds;
            assert.ok(Math.abs(speed - 1000 / 35) <= 0.05 * 1000 / 35, `${stretch}: ${speed.toFixed(2)} px/s`);
            const rate = (to.turns - from.turns) / seconds;
            assert.ok(rate <= most, `${stretch}: the thread went on ${rate.toFixed(0)} times a second`);
        }
        await page.close();
    });
});
