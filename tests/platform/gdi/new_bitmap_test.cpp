// A new bitmap is black wherever nothing has painted it, through every reader, also when it
// follows a painted bitmap of its size (whose storage the runtime may reuse).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "canvas.h"

namespace {

using namespace gditest;
using Rows = std::vector<std::string>;

constexpr int kWidth = 5, kHeight = 3;
const std::map<COLORREF, char> kLetters{{kBlack, '.'}, {kRed, 'r'}, {kGreen, 'g'}, {kWhite, 'w'}};

// Paints a bitmap of the test size white and deletes it.
void PaintAndDeleteABitmap() {
    Canvas previous(kWidth, kHeight);
    previous.Fill(kWhite);
}

Rows FromWords(const std::vector<uint32_t>& words) {
    gdi::Surface copy(kWidth, kHeight);
    copy.pixels = words;
    return Picture(copy, kLetters);
}

// What a reader sees of the canvas's bitmap.
using Reader = std::function<Rows(Canvas&)>;

Rows ReadWithGetPixel(Canvas& canvas) { return Picture(canvas.dc, kWidth, kHeight, kLetters); }

Rows ReadWithGetDIBits(Canvas& canvas) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> words(kWidth * kHeight, 0xABABABAB);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, kHeight, words.data(), &info, DIB_RGB_COLORS), kHeight);
    return FromWords(words);
}

// Copies onto a green target and reads that.
Rows ReadAsBitBltSource(Canvas& canvas) {
    Canvas target(kWidth, kHeight);
    target.Fill(kGreen);
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, kWidth, kHeight, canvas.dc, 0, 0, SRCCOPY));
    return ReadWithGetDIBits(target);
}

Rows ReadAsTransparentBltSource(Canvas& canvas) {
    Canvas target(kWidth, kHeight);
    target.Fill(kGreen);
    EXPECT_TRUE(
        TransparentBlt(target.dc, 0, 0, kWidth, kHeight, canvas.dc, 0, 0, kWidth, kHeight, RGB(1, 2, 3)));
    return ReadWithGetDIBits(target);
}

// What is done to the new bitmap before it is read.
using Writer = std::function<void(Canvas&)>;

void Nothing(Canvas&) {}

void FillPart(Canvas& canvas) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT part{1, 1, 3, 3};
    FillRect(canvas.dc, &part, red);
    DeleteObject(red);
}

void DrawALineFrom(Canvas& canvas, POINT from, POINT to) {
    HPEN red = CreatePen(PS_SOLID, 0, kRed);
    HGDIOBJ previous = SelectObject(canvas.dc, red);
    MoveToEx(canvas.dc, from.x, from.y, nullptr);
    LineTo(canvas.dc, to.x, to.y);
    SelectObject(canvas.dc, previous);
    DeleteObject(red);
}

void DrawALine(Canvas& canvas) { DrawALineFrom(canvas, {0, 0}, {3, 0}); }

// A star's dot: one step up, which paints its start alone.
void DrawADot(Canvas& canvas) { DrawALineFrom(canvas, {2, 1}, {2, 0}); }

void SetAPixel(Canvas& canvas) { SetPixel(canvas.dc, 4, 2, kRed); }

// A copy onto part of the bitmap, from a red bitmap.
void BlitPart(Canvas& canvas) {
    Canvas red(2, 1);
    red.Fill(kRed);
    BitBlt(canvas.dc, 3, 1, 2, 1, red.dc, 0, 0, SRCCOPY);
}

void TransparentBlitPart(Canvas& canvas) {
    Canvas red(2, 1);
    red.Fill(kRed);
    TransparentBlt(canvas.dc, 0, 2, 2, 1, red.dc, 0, 0, 2, 1, kWhite);
}

// Draws through a second memory DC that holds the bitmap for a while.
void DrawThroughAnotherDc(Canvas& canvas) {
    HDC other = CreateCompatibleDC(canvas.dc);
    HBITMAP stand = CreateCompatibleBitmap(canvas.dc, 1, 1);
    HGDIOBJ held = SelectObject(canvas.dc, stand);
    HGDIOBJ otherDefault = SelectObject(other, held);
    SetPixel(other, 4, 2, kRed);
    SelectObject(other, otherDefault);
    SelectObject(canvas.dc, held);
    DeleteDC(other);
    DeleteObject(stand);
}

// A fill over the whole bitmap leaves nothing of what was there before.
void FillWhole(Canvas& canvas) { canvas.Fill(kRed); }

TEST(NewBitmap, ReadsBlackWhereverNothingPaintedIt) {
    struct Write {
        const char* name;
        Writer write;
        Rows expect;
    };
    const std::vector<Write> writes{
        {"nothing", Nothing, {".....", ".....", "....."}},
        {"partial fill", FillPart, {".....", ".rr..", ".rr.."}},
        {"line", DrawALine, {"rrr..", ".....", "....."}},
        {"dot", DrawADot, {".....", "..r..", "....."}},
        {"pixel", SetAPixel, {".....", ".....", "....r"}},
        {"partial copy", BlitPart, {".....", "...rr", "....."}},
        {"partial transparent copy", TransparentBlitPart, {".....", ".....", "rr..."}},
        {"pixel through another DC", DrawThroughAnotherDc, {".....", ".....", "....r"}},
        {"whole fill", FillWhole, {"rrrrr", "rrrrr", "rrrrr"}},
    };
    const std::vector<std::pair<const char*, Reader>> readers{
        {"GetPixel", ReadWithGetPixel},
        {"GetDIBits", ReadWithGetDIBits},
        {"BitBlt source", ReadAsBitBltSource},
        {"TransparentBlt source", ReadAsTransparentBltSource},
    };
    for (const Write& w : writes)
        for (const auto& [readerName, read] : readers) {
            SCOPED_TRACE(std::string(w.name) + ", read as " + readerName);
            PaintAndDeleteABitmap();
            Canvas canvas(kWidth, kHeight);
            w.write(canvas);
            EXPECT_EQ(read(canvas), w.expect);
        }
}

}  // namespace
