// Touch controls of a program page: a button for each of the programs' keys (Page Up, Page
// Down, T, Esc), which sends the canvas the key-down and key-up a keyboard sends, and a tap
// on the canvas, which switches between streaks and dots as T does. page.css shows the
// buttons on touch screens only.
'use strict';
(() => {
    const canvas = document.getElementById('canvas');
    const windowBox = document.getElementById('window');
    if (!canvas || !windowBox) return;
    // [KeyboardEvent.key, .code, label, what it does]
    const KEYS = [
        ['PageUp', 'PageUp', 'Page Up', 'faster'], ['PageDown', 'PageDown', 'Page Down', 'slower'],
        ['t', 'KeyT', 'T', 'streaks or dots'], ['Escape', 'Escape', 'Esc', 'quit'],
    ];
    // The canvas has the keyboard first, as a press of the key would find it.
    const press = (key, code) => {
        if (document.activeElement !== canvas) canvas.focus();
        for (const type of ['keydown', 'keyup'])
            canvas.dispatchEvent(new KeyboardEvent(type, {key, code, bubbles: true, cancelable: true}));
    };
    const controls = document.createElement('div');
    controls.className = 'touch-controls';
    for (const [key, code, label, what] of KEYS) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.title = `${label}: ${what}`;
        // The button never takes the keyboard from the canvas.
        button.addEventListener('mousedown', (e) => e.preventDefault());
        button.addEventListener('click', () => press(key, code));
        controls.append(button);
    }
    windowBox.after(controls);
    // A tap on the stars, not a mouse click (which only gives the canvas the keyboard).
    let pointer = 'mouse';
    canvas.addEventListener('pointerdown', (e) => { pointer = e.pointerType; });
    canvas.addEventListener('click', () => { if (pointer !== 'mouse') press('t', 'KeyT'); });
})();
