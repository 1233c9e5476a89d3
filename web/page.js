// The page around one program: its title bar, the canvas its window draws on, the line
// that says how it ended, and the button that starts it again. `?bare` leaves the canvas
// alone at the top-left corner, for screenshots and tests.
'use strict';

const StarfieldPage = {
    module: null,
    // The number of the present the canvas shows (0 before the first).
    shownFrame() {
        const display = StarfieldPage.module && StarfieldPage.module.starfieldDisplay;
        return display ? display.shownFrame : 0;
    },
    // The number of the window's paint the canvas shows (0 before the first).
    shownPicture() {
        const display = StarfieldPage.module && StarfieldPage.module.starfieldDisplay;
        return display ? display.shownPicture : 0;
    },

    start(name, factory) {
        const bare = new URLSearchParams(location.search).has('bare');
        document.body.classList.toggle('bare', bare);
        const canvas = document.getElementById('canvas');
        const titleText = document.getElementById('title-text');
        const titleIcon = document.getElementById('title-icon').getContext('2d');
        const status = document.getElementById('status');
        const restart = document.getElementById('restart');
        let running = null;

        document.getElementById('close').addEventListener('click', () => {
            if (running && running.starfieldDisplay) running.starfieldDisplay.requestClose();
            canvas.focus();
        });
        // A click anywhere on the window gives it the keyboard, as on the desktop.
        document.getElementById('window').addEventListener('mousedown', (e) => {
            e.preventDefault();
            canvas.focus();
        });

        const run = () => {
            document.body.classList.remove('ended');
            status.textContent = '';
            restart.hidden = true;
            titleText.textContent = name;
            titleIcon.clearRect(0, 0, 16, 16);
            running = {
                canvas,
                arguments: [],
                onWindowTitle(title) { titleText.textContent = title; },
                onWindowIcon(image) {
                    const source = document.createElement('canvas');
                    source.width = image.width;
                    source.height = image.height;
                    source.getContext('2d').putImageData(image, 0, 0);
                    titleIcon.clearRect(0, 0, 16, 16);
                    titleIcon.drawImage(source, 0, 0, 16, 16);
                },
                onExit(code) {
                    running = null;
                    document.body.classList.add('ended');
                    document.body.dataset.exitCode = String(code);
                    status.textContent = `${name} ended with exit code ${code}.`;
                    restart.hidden = false;
                },
                printErr(text) { console.error(text); },
            };
            delete document.body.dataset.exitCode;
            // For tests and the console: the running module and its display.
            StarfieldPage.module = running;
            factory(running);
            canvas.focus();
        };
        // exit() unwinds the program with an ExitStatus exception; onExit has already told.
        const isExit = (error) => error && error.name === 'ExitStatus';
        window.addEventListener('error', (e) => { if (isExit(e.error)) e.preventDefault(); });
        window.addEventListener('unhandledrejection', (e) => { if (isExit(e.reason)) e.preventDefault(); });
        restart.addEventListener('click', run);
        run();

        if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
            navigator.serviceWorker.register('service-worker.js').catch(() => {});
    },
};
