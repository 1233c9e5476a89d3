// A headless window with the overlay built on it, from the overlay's start state. The
// window's dialog procedure handles nothing, so only the overlay draws into it. The window is
// narrower than the text's longest line; WideOverlayTest's window holds every line.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "../support/rect_printing.h"
#include "overlay_layers.h"
#include "testing/harness.h"
#include "text_block.h"

// The cell height of the overlay's font, as the window's DC measures it.
inline LONG CellHeightOfOverlayFont(HWND window) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, overlayLayers.overlayFont);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness::UseHeadlessDisplay();
        textBlock = TextBlock{{0, 0, 0, 0}, 1, {0, 0, 0, 0}};
        overlayLayers = OverlayLayers{};
        window = CreateDialogParamA(GetModuleHandleA(NULL), templateName, NULL, NothingHandled, 0);
        ASSERT_NE(window, nullptr);
        CreateOverlayLayers(window, &clientRect);
        GetClientRect(window, &client);
        ASSERT_GT(client.right, 0);
        ASSERT_GT(client.bottom, 0);
    }
    void TearDown() override { harness::ResetWindowSystem(); }

    static INT_PTR CALLBACK NothingHandled(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

    void Tick(const RECT& tickClient) { AdvanceTextBlock(window, overlayLayers.textLayer, &tickClient); }
    void Tick() { Tick(client); }

    // Every pixel of a layer (or any DC the size of the client area), rows top to bottom.
    std::vector<COLORREF> Pixels(HDC dc) const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
        return pixels;
    }
    std::vector<COLORREF> WindowPixels() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) pixels.push_back(harness::PixelAt(window, x, y));
        return pixels;
    }
    size_t Count(const std::vector<COLORREF>& pixels, COLORREF colour) const {
        return size_t(std::count(pixels.begin(), pixels.end(), colour));
    }

    const char* templateName = "OVERLAYTEST";
    HWND window = NULL;
    RECT clientRect{};  // what CreateOverlayLayers read, as a program's clientRect
    RECT client{};
};

class WideOverlayTest : public OverlayTest {
protected:
    WideOverlayTest() { templateName = "OVERLAYWIDE"; }
};
