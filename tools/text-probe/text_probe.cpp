// text-probe: draws text with DrawTextA into 32-bit memory bitmaps and prints one line per
// case: what DrawTextA returned, the rectangle it left and a hash of the pixels. Built natively
// and for Windows from this one source, so two text implementations can be compared line by
// line; `--pixels` prints each case's picture as rows of characters, to see where they differ.
// Faces are ones both platforms find installed; the quality asks for no smoothing explicitly.
#include <windows.h>

#include "bitmap_pixels.h"
#include "text_block.h"

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// Set by main before the first case; Report reads it to choose between hash and picture.
bool showPixels = false;

// Three different greys let Letter tell untouched paper, glyph ink and the text's background
// apart. 90 is the 0x5A that Letter looks for.
const COLORREF PAPER = RGB(90, 90, 90);
const COLORREF INK = RGB(255, 255, 255);
const COLORREF CELL = RGB(0, 0, 0);

struct FontChoice {
    const char* face;
    // As CreateFontA takes it: a positive height is that of the character cell, a negative one
    // that of the characters without internal leading.
    int height;
    int weight;
    bool italic, underline, strikeOut;
};

const FontChoice DEJAVU_15 = {"DejaVu Sans", 15, FW_NORMAL, false, false, false};

// Owns a memory DC with its bitmap and font from constructor to destructor. Pass it by reference,
// as a copy's destructor would delete the same handles again.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    HFONT font;
    HGDIOBJ previousFont;
    int width, height;

    Canvas(int w, int h, const FontChoice& f) : width(w), height(h) {
        dc = CreateCompatibleDC(NULL);
        // The depth is given outright, because a bitmap made compatible with a new memory DC would
        // be monochrome.
        bitmap = CreateBitmap(w, h, 1, 32, NULL);
        previousBitmap = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(PAPER);
        RECT all = {0, 0, w, h};
        // Covers every pixel, so the hash depends on the drawing and not on what the bitmap held
        // at first.
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        font = CreateFontA(f.height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeOut, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH,
                           f.face);
        previousFont = SelectObject(dc, font);
        SetTextColor(dc, INK);
        SetBkColor(dc, CELL);
    }
    ~Canvas() {
        // The old font and bitmap go back first, since GDI objects should not be deleted while
        // selected into a DC.
        SelectObject(dc, previousFont);
        DeleteObject(font);
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    std::vector<DWORD> Pixels() const { return ReadBitmapPixels(dc, bitmap, width, height); }
};

// DIB pixels are 0x00RRGGBB.
char Letter(DWORD pixel) {
    // The mask drops the top byte, which carries no colour.
    switch (pixel & 0xFFFFFF) {
        case 0x5A5A5A: return '.';
        case 0xFFFFFF: return '#';
        case 0x000000: return 'o';
        // Any colour other than the three, such as a blend from smoothed edges.
        default: return '?';
    }
}

void Report(const char* name, const Canvas& canvas, int result, const RECT& rect) {
    std::vector<DWORD> pixels = canvas.Pixels();
    printf("%s: %d {%ld,%ld,%ld,%ld}", name, result, long(rect.left), long(rect.top), long(rect.right),
           long(rect.bottom));
    if (!showPixels) {
        unsigned h = 2166136261u;  // FNV-1a over the pixels, top row first
        // Shifts take each pixel's bytes lowest first, so the hash does not depend on the
        // machine's byte order. All four bytes count, including the one Letter ignores.
        for (size_t i = 0; i < pixels.size(); ++i)
            for (int b = 0; b < 4; ++b) h = (h ^ ((pixels[i] >> (8 * b)) & 0xFF)) * 16777619u;
        printf(" %08x\n", h);
        return;
    }
    printf("\n");
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x)
            putchar(Letter(pixels[size_t(y) * size_t(canvas.width) + size_t(x)]));
        putchar('\n');
    }
}

// Runs one case on a fresh canvas, so no case sees another's pixels. `rect` is a copy that
// DrawTextA may change: Report prints the changed one, while the caller can use its own again, as
// OverlayBlock does with `narrow`.
void Draw(const char* name, const FontChoice& font, int mode, const char* text, int length, RECT rect,
          UINT format, int width = 160, int height = 48) {
    Canvas canvas(width, height, font);
    SetBkMode(canvas.dc, mode);
    int result = DrawTextA(canvas.dc, text, length, &rect, format);
    Report(name, canvas, result, rect);
}

void OverlayBlock() {
    const UINT draw = DT_NOPREFIX | DT_NOCLIP | DT_CENTER;
    RECT measured = {0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, so a canvas of 8 by 8 is enough and its hash is that
    // of bare paper.
    Draw("overlay measure", DEJAVU_15, OPAQUE, OVERLAY_TEXT, -1, measured,
         DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP, 8, 8);
    RECT block = {0, 5, 480, 140};
    Draw("overlay opaque", DEJAVU_15, OPAQUE, OVERLAY_TEXT, -1, block, draw, 486, 150);
    // The block above moved up by 75 rows, from 5 to -70 and from 140 to 65, so its first 70 rows
    // lie above the canvas.
    RECT partly = {0, -70, 480, 65};
    Draw("overlay transparent above the top", DEJAVU_15, TRANSPARENT, OVERLAY_TEXT, -1, partly, draw, 486,
         70);
    // Only 20 pixels wide, centred on column 110. With DT_NOCLIP the line runs out of the
    // rectangle on both sides.
    RECT narrow = {100, 2, 120, 20};
    Draw("wide line past both edges", DEJAVU_15, OPAQUE, "structures, pointers, data sizes etc... ", -1,
         narrow, draw, 240, 20);
    // The same line without DT_NOCLIP, so drawing stays within columns 100 to 119.
    Draw("wide line clipped to its rectangle", DEJAVU_15, OPAQUE, "structures, pointers, data sizes etc... ",
         -1, narrow, DT_NOPREFIX | DT_CENTER, 240, 20);
}

void Layouts() {
    const UINT calc = DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP;
    struct Case {
        const char* name;
        const char* text;
        int length;
        RECT rect;
        UINT format;
    } cases[] = {
        {"measure breaks", "A\rB\nC\n\rD\r\r\nE\r\n", -1, {10, 10, 10, 10}, calc},
        {"measure empty", "", -1, {10, 10, 100, 100}, calc},
        {"measure nothing", "ABC", 0, {10, 10, 100, 100}, calc},
        {"measure no string, counted", nullptr, 10, {10, 10, 100, 100}, calc},
        {"measure no string to its end", nullptr, -1, {10, 10, 100, 100}, calc},
        {"draw no string, counted", nullptr, 10, {10, 10, 100, 100}, DT_NOPREFIX},
        {"measure one break", "\r\n", -1, {10, 10, 100, 100}, calc},
        {"measure trailing spaces", "A   ", -1, {0, 0, 0, 0}, calc},
        {"measure centred", "AB\r\nC", -1, {10, 10, 100, 100}, calc | DT_CENTER},
        {"measure prefixes", "&A&&B&", -1, {0, 0, 0, 0}, DT_CALCRECT},
        {"draw breaks left", "A\rB\nC\n\rD\r\r\nE", -1, {3, 0, 150, 48}, DT_NOPREFIX | DT_NOCLIP},
        {"draw prefixes", "&File &&Edit x&\r\n&w&i&", -1, {2, 2, 150, 40}, DT_NOCLIP},
        {"draw code page", "caf\xe9 \x80 \x93q\x94 \x81\x01\t", -1, {2, 2, 150, 40}, DT_NOPREFIX | DT_NOCLIP},
        {"draw centred odd", "Ag", -1, {-30, 3, 20, 20}, DT_NOPREFIX | DT_NOCLIP | DT_CENTER},
    };
    for (const Case& c : cases) Draw(c.name, DEJAVU_15, OPAQUE, c.text, c.length, c.rect, c.format);
}

// DejaVu faces come with fonts-dejavu-core, the oblique one with fonts-dejavu-extra,
// Liberation Sans with fonts-liberation.
void Fonts() {
    const FontChoice fonts[] = {
        {"DejaVu Serif", 13, FW_NORMAL, false, false, false},
        {"DejaVu Sans Mono", -13, FW_NORMAL, false, false, false},
        {"Liberation Sans", 20, FW_NORMAL, false, false, false},
        {"DejaVu Sans", 16, FW_BOLD, false, false, false},
        {"DejaVu Sans", 15, FW_NORMAL, true, false, false},
        {"Liberation Sans", 30, FW_NORMAL, false, true, true},
        {"DejaVu Sans", 10, FW_NORMAL, false, true, true},
        {"DejaVu Sans", 40, FW_NORMAL, false, false, false},
    };
    for (const FontChoice& f : fonts) {
        char name[96];
        // The name spells out the whole font choice, for example "font DejaVu Sans 16 weight 700",
        // so a differing line identifies its font.
        snprintf(name, sizeof name, "font %s %d weight %d%s%s%s", f.face, f.height, f.weight,
                 f.italic ? " italic" : "", f.underline ? " underline" : "",
                 f.strikeOut ? " strike-out" : "");
        RECT rect = {4, 2, 296, 90};
        // No DT_NOPREFIX here, so the b of "brown" also shows where the font puts the prefix
        // underline.
        Draw(name, f, OPAQUE, "Quick &brown fox, 0123456789 @!?\r\njumps over the lazy dog \xe9\xe8", -1,
             rect, DT_NOCLIP | DT_CENTER, 300, 92);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at, and anything but --pixels leaves the hashes on.
    showPixels = argc > 1 && strcmp(argv[1], "--pixels") == 0;
    OverlayBlock();
    Layouts();
    Fonts();
    return 0;
}
