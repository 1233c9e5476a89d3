// The page around one program: its title bar, the canvas its window draws on, the line
// that says how it ended (or why it could not start), and the button that starts it
// again. `?bare` leaves the canvas alone at the top-left corner, for screenshots and tests.
'use strict';

// `body` passed on as it arrives, calling `onChunk` at each chunk.
function arriving(body, onChunk) {
    const reader = body.getReader();
    return new ReadableStream({
        async pull(stream) {
            const {done, value} = await reader.read();
            if (done) {
                stream.close();
                return;
            }
            onChunk();
            stream.enqueue(value);
        },
        cancel(reason) { return reader.cancel(reason); },
    });
}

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

    // The compile that page.js began as it loaded, for the first start (null once taken).
    early: null,

    // How long the .wasm may send nothing before its load counts as stalled.
    stallSeconds: 10,

    // The program's .wasm, compiled while its bytes arrive. A failure rejects with the line's
    // two halves: what failed, and what to try.
    async compile(wasm) {
        const serve = 'Serve the folder with ./dev web and open the address it prints.';
        const newer = 'The programs need WebAssembly SIMD and bulk memory (Chrome or Edge 91, Firefox 89, ' +
                      'Safari 16.4 or later); in such a browser, build the site again with ./dev web.';
        if (location.protocol === 'file:')
            throw {what: `a page opened as a file cannot load ${wasm}`, advice: serve};
        const controller = new AbortController();
        let stalled = false;
        let timer = 0;
        const watch = () => {
            clearTimeout(timer);
            timer = setTimeout(() => {
                stalled = true;
                controller.abort();
            }, 1000 * StarfieldPage.stallSeconds);
        };
        watch();
        let response;
        try {
            response = await fetch(wasm, {signal: controller.signal});
            // The type is the module's whatever the server calls it, so compiling never falls
            // back to a second download.
            if (response.ok)
                return await WebAssembly.compileStreaming(
                    new Response(arriving(response.body, watch), {headers: {'Content-Type': 'application/wasm'}}));
        } catch (error) {
            const reason = String((error && error.message) || error).split('\n')[0];
            if (stalled)
                throw {what: `${wasm} stopped arriving (nothing for ${StarfieldPage.stallSeconds} s)`,
                       advice: 'Check that ./dev web still runs, then press Start again.'};
            if (error instanceof WebAssembly.CompileError)
                throw {what: `${wasm} is not a program this browser can run (${error})`, advice: newer};
            throw {what: `${wasm} could not be loaded (${reason})`, advice: serve};
        } finally {
            clearTimeout(timer);
        }
        throw {what: `${wasm} could not be fetched (HTTP ${response.status})`, advice: serve};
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
        // The compiled .wasm, kept for Start again once it has loaded.
        let compiled = null;
        const run = async () => {
            document.body.classList.remove('ended');
            delete document.body.dataset.loadFailed;
            status.textContent = '';
            restart.hidden = true;
            titleText.textContent = name;
            titleIcon.clearRect(0, 0, 16, 16);
            const module = {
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
            running = module;
            delete document.body.dataset.exitCode;
            // For tests and the console: the running module and its display.
            StarfieldPage.module = module;
            canvas.focus();
            try {
                const early = StarfieldPage.early;
                StarfieldPage.early = null;
                compiled = compiled || await (early || StarfieldPage.compile(`${name}.wasm`));
                if (running !== module) return;
                let refused;
                const instantiated = new Promise((resolve, reject) => { refused = reject; });
                module.instantiateWasm = (imports, receive) => {
                    WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), refused);
                    return {};
                };
                await Promise.race([factory(module), instantiated]);
            } catch (error) {
                if (isExit(error) || running !== module) return;
                const {what, advice} = error.what ? error : {
                    what: String((error && error.message) || error)
                        .replace(/^(RuntimeError: )?Aborted\((.*)\)(\. Build with .*)?$/s, '$2').split('\n')[0],
                    advice: 'Press Start again; if it fails again, reload the page.',
                };
                end(`${name} could not start: ${what}. ${advice}`);
                document.body.dataset.loadFailed = '';
            }
        };
        // exit() unwinds the program with an ExitStatus exception; onExit has already told.
        const isExit = (error) => error && error.name === 'ExitStatus';
        window.addEventListener('error', (e) => { if (isExit(e.error)) e.preventDefault(); });
        window.addEventListener('unhandledrejection', (e) => { if (isExit(e.reason)) e.preventDefault(); });
        restart.addEventListener('click', run);
        run();

        // The worker that keeps the site for offline use fetches every file of it: not before
        // the program has shown its first frame, or ended trying.
        const registerWorker = () => {
            if (StarfieldPage.shownFrame() === 0 && !document.body.classList.contains('ended')) {
                requestAnimationFrame(registerWorker);
                return;
            }
            navigator.serviceWorker.register('service-worker.js').catch(() => {});
        };
        if ('serviceWorker' in navigator && location.protocol.startsWith('http')) registerWorker();
    },
};

// Loaded in the page's head as the script of program `data-program`: its .wasm is fetched and
// compiled from now on, while the rest of the page loads.
{
    const program = document.currentScript && document.currentScript.dataset.program;
    if (program) {
        StarfieldPage.early = StarfieldPage.compile(`${program}.wasm`);
        StarfieldPage.early.catch(() => {});  // told when the program starts
    }
}
