#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "canvas.h"

namespace {

using namespace gditest;

constexpr DWORD kUntouched = 0xDEAD;  // a last error no call sets

struct BadHandle {
    const char* what;
    HANDLE handle;
};

struct Call {
    const char* name;
    // The functions fail with different values (FALSE, nullptr, 0 or CLR_INVALID), so each lambda
    // turns its own into one bool that a shared loop can check.
    std::function<bool(HANDLE)> fails;  // true when the call gave Windows' failure result
};

// Handles that are stale, never made, or of another kind, for each kind of argument.
class StaleHandles : public testing::Test {
protected:
    // Each object is deleted right after it is made, which leaves a value that was once valid.
    // livePen is created after those deletions, so it may land in a freed slot; the stale values
    // must fail even then. The canvases are members and so exist before this body uses canvas.dc.
    StaleHandles() : canvas(4, 4), other(4, 4) {
        HDC dc = CreateCompatibleDC(nullptr);
        DeleteDC(dc);
        HPEN pen = CreatePen(PS_SOLID, 0, kRed);
        DeleteObject(pen);
        HBRUSH brush = CreateSolidBrush(kRed);
        DeleteObject(brush);
        HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, 2, 2);
        DeleteObject(bitmap);
        livePen = CreatePen(PS_SOLID, 0, kGreen);
        common = {{"NULL", nullptr},
                  {"a value no table made", HANDLE(uintptr_t(0x1234))},
                  {"a pointer", HANDLE(&canvas)}};
        // Live handles of other kinds belong in this list, since a call that wants a DC must
        // refuse a pen or a bitmap as firmly as a dead handle.
        badDCs = common;
        badDCs.insert(badDCs.end(), {{"a deleted DC", dc},
                                     {"a pen", livePen},
                                     {"a bitmap", canvas.bitmap},
                                     {"a brush", GetStockObject(BLACK_BRUSH)}});
        // No live object may go in here: AsObjects passes this list to DeleteObject and
        // GetObjectType, which accept any kind and would succeed.
        badObjects = common;
        badObjects.insert(badObjects.end(), {{"a deleted pen", pen},
                                             {"a deleted brush", brush},
                                             {"a deleted bitmap", bitmap},
                                             {"a deleted DC", dc}});
        // A brush argument has to be a brush, so live handles of other kinds can be added to the
        // dead ones here, and likewise for bitmaps below.
        badBrushes = badObjects;
        badBrushes.insert(badBrushes.end(),
                          {{"a pen", livePen}, {"a DC", canvas.dc}, {"a bitmap", canvas.bitmap}});
        badBitmaps = badObjects;
        badBitmaps.insert(badBitmaps.end(), {{"a pen", livePen}, {"a DC", canvas.dc}});
        // Only canvas is filled; other is left as created and is expected to read kBlack.
        canvas.Fill(kRed);
    }
    ~StaleHandles() override { DeleteObject(livePen); }

    // The pixel checks catch a call that returns failure but has drawn anyway. Black drawn on
    // canvas, or a copy from the black other, would replace the red at (0, 0).
    void ExpectAllFail(const std::vector<BadHandle>& handles, const std::vector<Call>& calls) {
        for (const Call& call : calls)
            for (const BadHandle& bad : handles)
                EXPECT_TRUE(call.fails(bad.handle)) << call.name << " with " << bad.what;
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed);
        EXPECT_EQ(GetPixel(other.dc, 0, 0), kBlack);
    }

    Canvas canvas, other;
    HPEN livePen;
    std::vector<BadHandle> common, badDCs, badObjects, badBrushes, badBitmaps;
};

TEST_F(StaleHandles, AsDeviceContexts) {
    HDC good = canvas.dc, src = other.dc;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t bits[16];
    RECT r{0, 0, 4, 4};
    std::vector<Call> calls{
        {"DeleteDC", [](HANDLE h) { return DeleteDC(HDC(h)) == FALSE; }},
        {"CreateCompatibleBitmap", [](HANDLE h) { return CreateCompatibleBitmap(HDC(h), 2, 2) == nullptr; }},
        // A DC that is not there is also the handle error, as in Wine's GDI.
        {"SelectObject",
         [](HANDLE h) {
             SetLastError(kUntouched);
             return SelectObject(HDC(h), GetStockObject(WHITE_PEN)) == nullptr &&
                    GetLastError() == ERROR_INVALID_HANDLE;
         }},
        {"MoveToEx", [](HANDLE h) { return MoveToEx(HDC(h), 1, 1, nullptr) == FALSE; }},
        {"LineTo", [](HANDLE h) { return LineTo(HDC(h), 1, 1) == FALSE; }},
        {"FillRect",
         [&](HANDLE h) { return FillRect(HDC(h), &r, HBRUSH(GetStockObject(BLACK_BRUSH))) == 0; }},
        {"BitBlt target", [&](HANDLE h) { return BitBlt(HDC(h), 0, 0, 4, 4, src, 0, 0, SRCCOPY) == FALSE; }},
        {"BitBlt source", [&](HANDLE h) { return BitBlt(good, 0, 0, 4, 4, HDC(h), 0, 0, SRCCOPY) == FALSE; }},
        {"TransparentBlt target",
         [&](HANDLE h) { return TransparentBlt(HDC(h), 0, 0, 4, 4, src, 0, 0, 4, 4, kRed) == FALSE; }},
        {"TransparentBlt source",
         [&](HANDLE h) { return TransparentBlt(good, 0, 0, 4, 4, HDC(h), 0, 0, 4, 4, kRed) == FALSE; }},
        {"GetPixel", [](HANDLE h) { return GetPixel(HDC(h), 0, 0) == CLR_INVALID; }},
        {"SetPixel", [](HANDLE h) { return SetPixel(HDC(h), 0, 0, kBlack) == CLR_INVALID; }},
        {"GetDIBits",
         [&](HANDLE h) { return GetDIBits(HDC(h), canvas.bitmap, 0, 4, bits, &info, DIB_RGB_COLORS) == 0; }},
        {"gdi::DeleteSurfaceDC", [](HANDLE h) { return !gdi::DeleteSurfaceDC(HDC(h)); }},
    };
    ExpectAllFail(badDCs, calls);
    // NULL is the one bad DC that CreateCompatibleDC takes: it means the screen.
    for (const BadHandle& bad : badDCs) {
        if (bad.handle) {
            EXPECT_EQ(CreateCompatibleDC(HDC(bad.handle)), nullptr) << bad.what;
        }
    }
}

TEST_F(StaleHandles, AsObjects) {
    HDC dc = canvas.dc;
    std::vector<Call> calls{
        {"DeleteObject", [](HANDLE h) { return DeleteObject(h) == FALSE; }},
        {"GetObjectType", [](HANDLE h) { return GetObjectType(h) == 0; }},
        // An object that is not there leaves the last error as it was, as in Wine's GDI.
        {"SelectObject",
         [dc](HANDLE h) {
             SetLastError(kUntouched);
             return SelectObject(dc, h) == nullptr && GetLastError() == kUntouched;
         }},
    };
    ExpectAllFail(badObjects, calls);
    EXPECT_EQ(SelectObject(dc, canvas.dc), nullptr);  // a DC is not selectable

    RECT r{0, 0, 4, 4};
    ExpectAllFail(badBrushes,
                  {{"FillRect", [dc, &r](HANDLE h) { return FillRect(dc, &r, HBRUSH(h)) == 0; }}});

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t bits[16];
    ExpectAllFail(badBitmaps, {{"GetDIBits", [&](HANDLE h) {
                                    return GetDIBits(dc, HBITMAP(h), 0, 4, bits, &info, DIB_RGB_COLORS) == 0;
                                }}});
}

// Many rounds on one slot, across the wrap of its generation count.
TEST_F(StaleHandles, AReusedSlotDoesNotReviveTheOldHandle) {
    // Each round makes two pens, so 6000 handles are issued in all, while no more than one of
    // these pens is alive at a time.
    for (int n = 0; n < 3000; ++n) {
        HPEN old = CreatePen(PS_SOLID, 0, kRed);
        DeleteObject(old);
        HPEN fresh = CreatePen(PS_SOLID, 0, kGreen);
        // ASSERT stops at the first bad round; EXPECT could repeat the same failure thousands of
        // times.
        ASSERT_NE(old, fresh);
        ASSERT_EQ(GetObjectType(old), 0u);
        ASSERT_EQ(SelectObject(canvas.dc, old), nullptr);
        // Freeing the second pen makes its slot available to the next round. Without this the loop
        // would pile up live pens instead of cycling through the same slot.
        DeleteObject(fresh);
    }
}

}  // namespace
