// line-probe: draws many segments, fills, copies and keyed copies into 32-bit memory bitmaps and prints one
// line per case with a hash of the bitmap's pixels, then what SelectObject answers for handles
// that are not there. Built natively and for Windows from this one source, so two GDI
// implementations can be compared line by line; `--pixels` prints the
// lit pixels of the segment cases instead of hashes, to see where two outputs differ.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "bitmap_pixels.h"

#include <vector>

namespace {

bool showPixels = false;

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    int width, height;

    Canvas(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    void Clear(COLORREF color) const {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    std::vector<DWORD> Pixels() const { return ReadBitmapPixels(dc, bitmap, width, height); }

    // FNV-1a over the pixels, top row first.
    unsigned Hash() const {
        unsigned h = 2166136261u;
        for (DWORD p : Pixels())
            for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 16777619u;
        return h;
    }

    void Print(const char* name) const {
        if (!showPixels) {
            printf("%s %08x\n", name, Hash());
            return;
        }
        printf("%s:", name);
        std::vector<DWORD> pixels = Pixels();
        for (int i = 0; i < width * height; ++i)
            if (pixels[size_t(i)] & 0xFFFFFF) printf(" %d,%d", i % width, i / width);
        printf("\n");
    }
};

unsigned seed = 12345;
int Random(int low, int high) {
    seed = seed * 1103515245u + 12345u;
    return low + int((seed >> 8) % unsigned(high - low + 1));
}

// One segment with a pen of its own, as the star renderer draws one.
void DrawSegment(const Canvas& canvas, COLORREF color, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 0, color);
    HGDIOBJ previous = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, x0, y0, nullptr);
    LineTo(canvas.dc, x1, y1);
    SelectObject(canvas.dc, previous);
    DeleteObject(pen);
}

void Segment(const Canvas& canvas, const char* group, int x0, int y0, int x1, int y1) {
    canvas.Clear(RGB(0, 0, 0));
    DrawSegment(canvas, RGB(255, 255, 255), x0, y0, x1, y1);
    char name[128];
    snprintf(name, sizeof name, "%s %dx%d (%d,%d)-(%d,%d)", group, canvas.width, canvas.height, x0, y0, x1,
             y1);
    canvas.Print(name);
}

// Every end point within 20 pixels of a start, inside the canvas and on its corner.
void Fans() {
    Canvas even(48, 47), odd(33, 50);
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx) {
            Segment(even, "fan", 23, 23, 23 + dx, 23 + dy);
            Segment(odd, "fan", 0, 49, dx, 49 + dy);
        }
}

// Lengths up to 40 in every direction.
void Rays() {
    Canvas canvas(96, 95);
    for (int k = -40; k < 40; ++k) {
        Segment(canvas, "ray", 47, 47, 47 + k, 7);
        Segment(canvas, "ray", 47, 47, 87, 47 + k);
        Segment(canvas, "ray", 47, 47, 47 - k, 87);
        Segment(canvas, "ray", 47, 47, 7, 47 - k);
    }
}

// Segments that cross the edges or start outside.
void Crossing() {
    Canvas canvas(50, 37);
    for (int n = 0; n < 600; ++n)
        Segment(canvas, "cross", Random(-60, 110), Random(-60, 100), Random(-60, 110), Random(-60, 100));
}

// One end near or inside the canvas, the other far away.
void FarEnds() {
    Canvas canvas(50, 37);
    const int distances[] = {30000, 65536, 100000, 1 << 20, 1 << 24, 1 << 27};
    for (int n = 0; n < 300; ++n) {
        int distance = distances[n % 6];
        int x1 = Random(-10, 60), y1 = Random(-10, 47);
        int x0 = (n & 1) ? Random(-distance, distance) : (n & 2 ? distance : -distance);
        int y0 = (n & 1) ? (n & 2 ? distance : -distance) : Random(-distance, distance);
        if (n & 4)
            Segment(canvas, "far", x0, y0, x1, y1);
        else
            Segment(canvas, "far", x1, y1, x0, y0);
    }
    // Both ends far away, passing through the canvas.
    for (int distance : distances) {
        Segment(canvas, "far", -distance, 5, distance, 30);
        Segment(canvas, "far", distance, 30, -distance, 5);
        Segment(canvas, "far", -distance, 0, distance, 1);
        Segment(canvas, "far", 20, -distance, 24, distance);
        Segment(canvas, "far", -distance, -distance, distance, distance);
        Segment(canvas, "far", distance, -distance + 10, -distance, distance + 10);
    }
}

// Many pens in one DC, drawing a path that continues from each end point.
void Pens() {
    Canvas canvas(64, 48);
    canvas.Clear(RGB(0, 0, 0));
    MoveToEx(canvas.dc, 10, 10, nullptr);
    for (int n = 1; n <= 200; ++n) {
        HPEN pen = CreatePen(PS_SOLID, n % 2, RGB(n, 255 - n, (n * 7) & 0xFF));
        HGDIOBJ previous = SelectObject(canvas.dc, pen);
        LineTo(canvas.dc, Random(-20, 84), Random(-20, 68));
        SelectObject(canvas.dc, previous);
        DeleteObject(pen);
        if (n % 20 == 0) {
            char name[32];
            snprintf(name, sizeof name, "pens %d", n);
            canvas.Print(name);
        }
    }
}

// Rectangle fills and copies, with inverted and negative extents and sources partly outside.
void Blits() {
    Canvas source(20, 15), target(31, 23);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) SetPixel(source.dc, x, y, RGB(x * 12, y * 17, (x ^ y) * 9));
    HBRUSH brush = CreateSolidBrush(RGB(1, 0, 0));
    HGDIOBJ previous = SelectObject(target.dc, brush);
    for (int n = 0; n < 200; ++n) {
        target.Clear(RGB(0, 80, 160));
        int x = Random(-25, 35), y = Random(-20, 27), w = Random(-30, 30), h = Random(-25, 25);
        int sx = Random(-25, 25), sy = Random(-20, 20);
        char name[96];
        switch (n % 4) {
            case 0: {
                RECT r{x, y, x + w, y + h};
                FillRect(target.dc, &r, brush);
                snprintf(name, sizeof name, "fill %d,%d,%d,%d", x, y, x + w, y + h);
                break;
            }
            case 1:
                BitBlt(target.dc, x, y, w, h, nullptr, 0, 0, PATCOPY);
                snprintf(name, sizeof name, "patcopy %d,%d %dx%d", x, y, w, h);
                break;
            default:
                BitBlt(target.dc, x, y, w, h, source.dc, sx, sy, SRCCOPY);
                snprintf(name, sizeof name, "srccopy %d,%d %dx%d from %d,%d", x, y, w, h, sx, sy);
                break;
        }
        target.Print(name);
    }
    SelectObject(target.dc, previous);
    DeleteObject(brush);
}

// Colour-keyed copies at the same size or enlarged, with sources partly outside their bitmap.
// (Shrinking copies are left out: a real GDI merges the pixels it drops by the DC's stretch mode.)
void KeyedCopies() {
    const COLORREF key = RGB(0, 0, 0);
    Canvas source(20, 15), target(31, 23);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            SetPixel(source.dc, x, y, (x * y) % 3 ? RGB(x * 12 + 1, y * 17, 5) : key);
    for (int n = 0; n < 200; ++n) {
        target.Clear(RGB(0, 80, 160));
        int sw = Random(-1, 12), sh = Random(-1, 10);
        int w = n % 3 ? sw + Random(0, 20) : sw, h = n % 3 ? sh + Random(0, 15) : sh;
        int x = Random(-5, 20), y = Random(-5, 15), sx = Random(-4, 14), sy = Random(-4, 10);
        BOOL done = TransparentBlt(target.dc, x, y, w, h, source.dc, sx, sy, sw, sh, key);
        char name[96];
        snprintf(name, sizeof name, "keyed %d,%d %dx%d from %d,%d %dx%d: %d", x, y, w, h, sx, sy, sw, sh,
                 done);
        target.Print(name);
    }
}

// What SelectObject answers, and leaves in the last error, for a DC or an object that is not
// there: a null or deleted DC, a deleted or null object.
void SelectionErrors() {
    Canvas canvas(4, 4);
    HDC deletedDC = CreateCompatibleDC(nullptr);
    DeleteDC(deletedDC);
    HPEN deletedPen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
    DeleteObject(deletedPen);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(4, 5, 6));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    struct Case {
        const char* name;
        HDC dc;
        HGDIOBJ object;
    } cases[] = {
        {"null DC, pen", nullptr, pen},
        {"null DC, brush", nullptr, brush},
        {"null DC, bitmap", nullptr, bitmap},
        {"null DC, stock pen", nullptr, GetStockObject(WHITE_PEN)},
        {"null DC, null object", nullptr, nullptr},
        {"deleted DC, pen", deletedDC, pen},
        {"DC, deleted pen", canvas.dc, deletedPen},
        {"DC, null object", canvas.dc, nullptr},
    };
    for (const Case& c : cases) {
        SetLastError(0xDEAD);
        HGDIOBJ previous = SelectObject(c.dc, c.object);
        printf("select %s: %s, last error %lu\n", c.name, previous ? "an object" : "0",
               (unsigned long)GetLastError());
    }
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace

int main(int argc, char** argv) {
    showPixels = argc > 1 && strcmp(argv[1], "--pixels") == 0;
    Fans();
    Rays();
    Crossing();
    FarEnds();
    Pens();
    Blits();
    KeyedCopies();
    SelectionErrors();
    return 0;
}
