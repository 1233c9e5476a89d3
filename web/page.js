// The page around one program: its title bar, the canvas its window draws on, the line
// that says how it ended (or why it could not start), and the button that starts it
// again. `?bare` leaves the canvas alone at the top-left corner, for screenshots and tests.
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

    // One line on a program that could not load: what failed and what to try. Emscripten
    // tells a missing file only as a failed fetch, so the file is asked for once more.
    async loadFailure(name, error) {
        const wasm = `${name}.wasm`;
        const advice = 'Serve the folder with ./dev web and open the address it prints.';
        if (location.protocol === 'file:')
            return `${name} cannot load ${wasm} from a page opened as a file. ${advice}`;
        const reason = String((error && error.message) || error)
            .replace(/^(RuntimeError: )?Aborted\((.*)\)(\. Build with .*)?$/s, '$2')
            .split('\n')[0];
        let what = `${wasm} could not be loaded (${reason})`;
        try {
            const response = await fetch(new URL(wasm, document.baseURI), {method: 'HEAD', cache: 'no-store'});
            what = response.ok ? `${wasm} is not a program this browser can run (${reason})`
                               : `${wasm} could not be fetched (HTTP ${response.status})`;
        } catch (ignored) {  // the server is gone: the reason above says as much as is known
        }
        return `${name} could not start: ${what}. ${advice}`;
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

        const end = (line) => {
            running = null;
            document.body.classList.add('ended');
            status.textContent = line;
            restart.hidden = false;
        };
        const run = () => {
            document.body.classList.remove('ended');
            delete document.body.dataset.loadFailed;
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
                    document.body.dataset.exitCode = String(code);
                    end(`${name} ended with exit code ${code}.`);
                },
                printErr(text) { console.error(text); },
            };
            delete document.body.dataset.exitCode;
            // For tests and the console: the running module and its display.
            StarfieldPage.module = running;
            const module = running;
            factory(running).catch(async (error) => {
                if (isExit(error) || running !== module) return;
                const line = await StarfieldPage.loadFailure(name, error);
                if (running !== module) return;
                end(line);
                document.body.dataset.loadFailed = '';
            });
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
