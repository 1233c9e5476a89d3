/*
 * Checks pixel values on their way into and out of bitmaps: what SetPixel answers, which words
 * GetDIBits writes and how CreateBitmap reads the caller's rows. For GetDIBits a fixture marks two
 * opposite corners of a small bitmap, and its Read refills the buffer with kFresh before the call.
 * The expected words therefore also show which part of the buffer was left alone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "canvas.h"

namespace {

using namespace gditest;
using Words = std::vector<uint32_t>;

constexpr uint32_t kFresh = 0xABABABAB;  // what the buffer held before the call

// A negative height asks for the top row first, a positive one for the bottom row first.
BITMAPINFO Info(int width, int height, WORD bits = 32, DWORD compression = BI_RGB) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, compression, 0, 0, 0, 0, 0};
    return info;
}

TEST(SetPixel, AnswersTheColourThePixelTakes) {
    Canvas canvas(2, 2);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(canvas.dc, 5, 5, RGB(1, 2, 3)), RGB(1, 2, 3));  // outside: nothing painted
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);
    // Palette-relative RGB paints its colour; other forms paint black.
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, 0x02123456), COLORREF(0x123456));
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, 0xFF123456), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));
}

// A 3 × 2 bitmap with two marked pixels, read in both row orders and at other sizes.
class GetDIBitsTest : public testing::Test {
protected:
    GetDIBitsTest() : canvas(3, 2) {
        SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3));
        SetPixel(canvas.dc, 2, 1, RGB(4, 5, 6));
    }
    // The words argument is the buffer length, which may exceed what the call fills. The header is
    // passed by value, so whatever the call writes into it does not reach the test.
    int Read(BITMAPINFO info, UINT start, UINT lines, size_t words) {
        bits.assign(words, kFresh);
        return GetDIBits(canvas.dc, canvas.bitmap, start, lines, bits.data(), &info, DIB_RGB_COLORS);
    }
    Canvas canvas;
    Words bits;
};

TEST_F(GetDIBitsTest, RowOrders) {
    // In these words blue is the low byte, while in a COLORREF red is, so RGB(1, 2, 3) reads
    // 0x010203 and not 0x030201.
    const uint32_t a = 0x010203, b = 0x040506;
    EXPECT_EQ(Read(Info(3, -2), 0, 2, 6), 2);
    EXPECT_EQ(bits, (Words{a, 0, 0, 0, 0, b}));
    EXPECT_EQ(Read(Info(3, 2), 0, 2, 6), 2);
    EXPECT_EQ(bits, (Words{0, 0, b, a, 0, 0}));
}

TEST_F(GetDIBitsTest, OtherSizesAndScanLineRanges) {
    const uint32_t a = 0x010203, b = 0x040506;
    struct Case {
        int width, height;
        UINT start, lines;
        int copied;
        Words expect;
    };
    const Case cases[] = {
        // Scan lines count from the bottom: line 1 of a two-line image is the top row.
        {3, -2, 1, 5, 1, {a, 0, 0, kFresh, kFresh, kFresh}},
        {3, 2, 1, 5, 1, {a, 0, 0, kFresh, kFresh, kFresh}},
        {3, 2, 0, 1, 1, {0, 0, b, kFresh, kFresh, kFresh}},
        // A taller image lines up with the bitmap's top; rows the bitmap lacks read zero.
        {3, -4, 0, 4, 2, {a, 0, 0, 0, 0, b, 0, 0, 0, 0, 0, 0}},
        {3, 4, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0, b, a, 0, 0}},
        // Narrower and wider images.
        {2, -2, 0, 2, 2, {a, 0, 0, 0, kFresh, kFresh}},
        {4, -2, 0, 2, 2, {a, 0, 0, 0, 0, 0, b, 0}},
        {3, -2, 0, 0, 0, {kFresh, kFresh, kFresh, kFresh, kFresh, kFresh}},
        {3, -2, 2, 1, 0, {kFresh, kFresh, kFresh, kFresh, kFresh, kFresh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " from " << c.start << " lines " << c.lines);
        EXPECT_EQ(Read(Info(c.width, c.height), c.start, c.lines, c.expect.size()), c.copied);
        EXPECT_EQ(bits, c.expect);
    }
}

TEST_F(GetDIBitsTest, FormatsAndSizeQuery) {
    for (BITMAPINFO info : {Info(3, 2, 24), Info(3, 2, 32, 3 /* bit fields */), Info(0, 2), Info(3, 0)})
        EXPECT_EQ(Read(info, 0, 2, 6), 0);
    BITMAPINFO info = Info(3, -2);
    EXPECT_NE(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    // Without a buffer the call fills in the header: 3 pixels × 4 bytes × 2 rows is 24.
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, bits.data(), nullptr, DIB_RGB_COLORS), 0);
}

TEST(CreateBitmap, TakesRowsOfBitsInBothFormats) {
    const uint32_t colour[] = {0x00112233, 0x00445566};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, colour);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x44, 0x55, 0x66));

    // Monochrome rows are padded to 16 bits, most significant bit first.
    const uint8_t mono[] = {0xA0, 0x01, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00};
    // A row of 17 pixels takes 4 bytes. The last pixel is the top bit of the third byte and the
    // other 15 bits are padding; they are set in the first row, so they would show if read as
    // pixels.
    HBITMAP monoBitmap = CreateBitmap(17, 2, 1, 1, mono);
    SelectObject(dc, monoBitmap);
    std::string rows;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 17; ++x) rows += GetPixel(dc, x, y) == kWhite ? '1' : '0';
    EXPECT_EQ(rows,
              "10100000000000011"
              "01000000000000000");

    // Two planes, or 24 bits per pixel, are refused with null.
    EXPECT_EQ(CreateBitmap(2, 2, 2, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 1, 24, nullptr), nullptr);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteObject(monoBitmap);
    DeleteDC(dc);
}

}  // namespace
