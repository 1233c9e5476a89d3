// A copy that would write what its target already holds is left out, and a whole-bitmap copy
// onto a bitmap waits for its target's next use. Neither may show: every read, draw and
// deletion after them sees the pixels the copies make at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "bitmap.h"
#include "canvas.h"
#include "gdi/surface_dc.h"

namespace {

using namespace gditest;
using Rows = std::vector<std::string>;
constexpr COLORREF kBlue = RGB(0, 0, 255);
const std::map<COLORREF, char> kLetters{
    {kRed, 'r'}, {kGreen, 'g'}, {kBlack, 'k'}, {kWhite, 'w'}, {kBlue, 'b'}};
constexpr int kWidth = 4, kHeight = 2;

const gdi::Surface& SurfaceOf(HBITMAP bitmap) { return gdi::bitmaps.Find(bitmap)->surface; }

void Paint(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The overlay's layers: a red background, a text layer keyed on black with one white pixel, a
// back buffer, and a window surface the composition goes to.
struct Layers {
    Canvas background{kWidth, kHeight}, text{kWidth, kHeight}, back{kWidth, kHeight};
    gdi::Surface window{kWidth, kHeight};
    HDC windowDC = gdi::CreateSurfaceDC(&window, gdi::Region(window.Bounds()));

    Layers() {
        background.Fill(kRed);
        text.Fill(kBlack);
        SetPixel(text.dc, 1, 0, kWhite);
    }
    ~Layers() { gdi::DeleteSurfaceDC(windowDC); }

    void Compose() const {
        BitBlt(back.dc, 0, 0, kWidth, kHeight, background.dc, 0, 0, SRCCOPY);
        TransparentBlt(back.dc, 0, 0, kWidth, kHeight, text.dc, 0, 0, kWidth, kHeight, RGB(0, 0, 0));
        BitBlt(windowDC, 0, 0, kWidth, kHeight, back.dc, 0, 0, SRCCOPY);
    }
};

TEST(RepeatedCopy, AComposeOfUnchangedLayersWritesNothingAndEachChangeShows) {
    Layers layers;
    layers.Compose();
    EXPECT_EQ(Picture(layers.window, kLetters), (Rows{"rwrr", "rrrr"}));

    // Pixels changed behind GDI's back stay: the compose wrote none of the buffers' pixels.
    auto& back = const_cast<gdi::Surface&>(SurfaceOf(layers.back.bitmap));
    back.pixels[3] = layers.window.pixels[3] = 0x00FF00;
    layers.Compose();
    EXPECT_EQ(Picture(back, kLetters), (Rows{"rwrg", "rrrr"}));
    EXPECT_EQ(Picture(layers.window, kLetters), (Rows{"rwrg", "rrrr"}));
    back.pixels[3] = layers.window.pixels[3] = 0xFF0000;

    // A change to any layer, or to the buffers between two composes, is composed again.
    struct Change {
        const char* what;
        std::function<void()> make;
        Rows composed;
    };
    const std::vector<Change> changes{
        {"text", [&] { SetPixel(layers.text.dc, 2, 1, kGreen); }, {"rwrr", "rrgr"}},
        {"a dot on the text",
         [&] {
             HPEN pen = CreatePen(PS_SOLID, 0, kWhite);
             HGDIOBJ previous = SelectObject(layers.text.dc, pen);
             MoveToEx(layers.text.dc, 3, 1, nullptr);
             LineTo(layers.text.dc, 4, 1);
             DeleteObject(SelectObject(layers.text.dc, previous));
         },
         {"rwrr", "rrgw"}},
        {"background",
         [&] {
             Paint(layers.background.dc, RECT{0, 1, 1, 2}, kBlue);
         },
         {"rwrr", "brgw"}},
        {"back buffer",
         [&] {
             Paint(layers.back.dc, RECT{3, 0, 4, 1}, kGreen);
         },
         {"rwrr", "brgw"}},
        {"window",
         [&] {
             Paint(layers.windowDC, RECT{0, 0, 1, 1}, kGreen);
         },
         {"rwrr", "brgw"}},
    };
    for (const auto& [what, make, composed] : changes) {
        SCOPED_TRACE(what);
        make();
        layers.Compose();
        layers.Compose();
        EXPECT_EQ(Picture(layers.window, kLetters), composed);
        EXPECT_EQ(Picture(layers.back.dc, kWidth, kHeight, kLetters), composed);
    }
}

// The back buffer after a whole copy of the background, before the keyed copy: every use of
// it, of the background or of the pixels sees the copy made.
TEST(RepeatedCopy, EveryUseAfterADeferredCopySeesItsPixels) {
    struct Case {
        const char* use;
        std::function<Rows(Layers&)> picture;
    };
    const std::vector<Case> cases{
        {"GetPixel", [](Layers& l) { return Picture(l.back.dc, kWidth, kHeight, kLetters); }},
        {"BitBlt from it",
         [](Layers& l) {
             Canvas copy(kWidth, kHeight);
             BitBlt(copy.dc, 0, 0, kWidth, kHeight, l.back.dc, 0, 0, SRCCOPY);
             return Picture(copy.dc, kWidth, kHeight, kLetters);
         }},
        {"TransparentBlt from it",
         [](Layers& l) {
             Canvas copy(kWidth, kHeight);
             TransparentBlt(copy.dc, 0, 0, kWidth, kHeight, l.back.dc, 0, 0, kWidth, kHeight, RGB(0, 0, 0));
             return Picture(copy.dc, kWidth, kHeight, kLetters);
         }},
        {"GetDIBits",
         [](Layers& l) {
             BITMAPINFO info{};
             info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
             info.bmiHeader.biWidth = kWidth;
             info.bmiHeader.biHeight = -kHeight;
             info.bmiHeader.biPlanes = 1;
             info.bmiHeader.biBitCount = 32;
             std::vector<uint32_t> bits(kWidth * kHeight);
             GetDIBits(l.back.dc, l.back.bitmap, 0, kHeight, bits.data(), &info, DIB_RGB_COLORS);
             Rows rows(kHeight, std::string(kWidth, '?'));
             for (int i = 0; i < kWidth * kHeight; ++i)
                 if (bits[i] == 0xFF0000) rows[i / kWidth][i % kWidth] = 'r';
             return rows;
         }},
        {"a draw on part of it",
         [](Layers& l) {
             SetPixel(l.back.dc, 0, 0, kGreen);
             return Picture(l.back.dc, kWidth, kHeight, kLetters);
         }},
        {"a line on it",
         [](Layers& l) {
             HPEN pen = CreatePen(PS_SOLID, 0, kGreen);
             HGDIOBJ previous = SelectObject(l.back.dc, pen);
             MoveToEx(l.back.dc, 0, 0, nullptr);
             LineTo(l.back.dc, 1, 0);
             DeleteObject(SelectObject(l.back.dc, previous));
             return Picture(l.back.dc, kWidth, kHeight, kLetters);
         }},
        {"a draw on the background",
         [](Layers& l) {
             l.background.Fill(kBlue);
             return Picture(l.back.dc, kWidth, kHeight, kLetters);
         }},
        {"the background deleted",
         [](Layers& l) {
             HBITMAP stand = CreateCompatibleBitmap(l.back.dc, 1, 1);
             SelectObject(l.background.dc, stand);
             DeleteObject(l.background.bitmap);
             Rows rows = Picture(l.back.dc, kWidth, kHeight, kLetters);
             SelectObject(l.background.dc, gdi::DefaultBitmap());
             DeleteObject(stand);
             return rows;
         }},
        {"the back buffer in another DC",
         [](Layers& l) {
             HBITMAP other = CreateCompatibleBitmap(l.back.dc, 1, 1);
             SelectObject(l.back.dc, other);
             HDC dc = CreateCompatibleDC(nullptr);
             HGDIOBJ previous = SelectObject(dc, l.back.bitmap);
             Rows rows = Picture(dc, kWidth, kHeight, kLetters);
             SelectObject(dc, previous);
             DeleteDC(dc);
             SelectObject(l.back.dc, l.back.bitmap);
             DeleteObject(other);
             return rows;
         }},
        {"a keyed copy of another text",
         [](Layers& l) {
             SetPixel(l.text.dc, 3, 1, kBlue);
             TransparentBlt(l.back.dc, 0, 0, kWidth, kHeight, l.text.dc, 0, 0, kWidth, kHeight, RGB(0, 0, 0));
             return Picture(l.back.dc, kWidth, kHeight, kLetters);
         }},
    };
    const std::vector<Rows> expected{
        {"rrrr", "rrrr"}, {"rrrr", "rrrr"}, {"rrrr", "rrrr"}, {"rrrr", "rrrr"}, {"grrr", "rrrr"},
        {"grrr", "rrrr"}, {"rrrr", "rrrr"}, {"rrrr", "rrrr"}, {"rrrr", "rrrr"}, {"rwrr", "rrrb"},
    };
    ASSERT_EQ(cases.size(), expected.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].use);
        Layers layers;
        layers.Compose();
        Paint(layers.back.dc, RECT{0, 1, 4, 2}, kGreen);
        BitBlt(layers.back.dc, 0, 0, kWidth, kHeight, layers.background.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(cases[i].picture(layers), expected[i]);
    }
}

// Copies onto part of a target, or through a clip, depend on what the target held.
TEST(RepeatedCopy, APartialCopyIsLeftOutOnlyOverTheSameTargetPixels) {
    Canvas source(kWidth, kHeight), target(kWidth, kHeight);
    source.Fill(kRed);
    target.Fill(kGreen);
    BitBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, SRCCOPY);
    Paint(target.dc, RECT{3, 1, 4, 2}, kBlue);
    BitBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(target.dc, kWidth, kHeight, kLetters), (Rows{"rrgg", "gggb"}));
    Paint(target.dc, RECT{0, 0, 1, 1}, kBlue);
    BitBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(target.dc, kWidth, kHeight, kLetters), (Rows{"rrgg", "gggb"}));

    // Through a clip of two rectangles, and onto a clip that lets nothing through.
    gdi::Surface window(kWidth, kHeight);
    gdi::Region clip(RECT{0, 0, 1, 1});
    clip.Add(RECT{3, 1, 4, 2});
    HDC clipped = gdi::CreateSurfaceDC(&window, clip);
    HDC none = gdi::CreateSurfaceDC(&window, gdi::Region());
    uint64_t before = window.content;
    BitBlt(none, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(window.content, before);
    BitBlt(clipped, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(window, kLetters), (Rows{"rkkk", "kkkr"}));

    // Two surfaces of one content, copied onto through clips that share their first rectangle,
    // then each copied whole onto a third: it ends with the second one's pixels.
    gdi::Surface other(kWidth, kHeight), third(kWidth, kHeight);
    HDC whole[] = {gdi::CreateSurfaceDC(&window, gdi::Region(window.Bounds())),
                   gdi::CreateSurfaceDC(&other, gdi::Region(other.Bounds()))};
    HDC firstOnly = gdi::CreateSurfaceDC(&other, gdi::Region(RECT{0, 0, 1, 1}));
    HDC thirdDC = gdi::CreateSurfaceDC(&third, gdi::Region(third.Bounds()));
    Canvas green(kWidth, kHeight);
    green.Fill(kGreen);
    for (HDC dc : whole) BitBlt(dc, 0, 0, kWidth, kHeight, green.dc, 0, 0, SRCCOPY);
    BitBlt(clipped, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    BitBlt(firstOnly, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    BitBlt(thirdDC, 0, 0, kWidth, kHeight, whole[0], 0, 0, SRCCOPY);
    BitBlt(thirdDC, 0, 0, kWidth, kHeight, whole[1], 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(third, kLetters), (Rows{"rggg", "gggg"}));
    for (HDC dc : {whole[0], whole[1], firstOnly, thirdDC, clipped, none}) gdi::DeleteSurfaceDC(dc);
}

}  // namespace
