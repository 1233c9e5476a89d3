// The text attributes of a DC (colours and background mode) and what the selected font
// reports about itself: metrics and the extent of a string.
#include <windows.h>

#include <utility>

#include "gdi/device_context.h"
#include "font_object.h"
#include "text_raster.h"

using namespace gdi;

namespace {

// TEXTMETRIC pitch-and-family bits; the "fixed pitch" bit means variable pitch.
constexpr BYTE kVariablePitch = 0x01;
constexpr BYTE kVectorFont = 0x02;
constexpr BYTE kTrueTypeFont = 0x04;
constexpr BYTE kMarked = 0xFF;  // how a TEXTMETRIC flags italic, underline and strike-out

// Sets one attribute of a live DC and returns the value it replaced, or `failure` for a bad DC.
template <typename T>
T ExchangeAttribute(HDC dc, T DeviceContext::*attribute, T value, T failure) {
    DeviceContext* target = FindDC(dc);
    return target ? std::exchange(target->*attribute, value) : failure;
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    return ExchangeAttribute(dc, &DeviceContext::textColor, color, COLORREF(CLR_INVALID));
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    return ExchangeAttribute(dc, &DeviceContext::backgroundColor, color, COLORREF(CLR_INVALID));
}

int WINAPI SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return ExchangeAttribute(dc, &DeviceContext::backgroundMode, mode, 0);
}

int WINAPI GetBkMode(HDC dc) {
    DeviceContext* target = FindDC(dc);
    return target ? target->backgroundMode : 0;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    DeviceContext* target = FindDC(dc);
    FontFace* face = target ? SelectedFace(*target) : nullptr;
    if (!face || !metrics) return FALSE;
    const FontMetrics& m = face->Metrics();
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = m.externalLeading;
    metrics->tmAveCharWidth = m.aveCharWidth;
    metrics->tmMaxCharWidth = m.maxCharWidth;
    metrics->tmWeight = m.weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = ' ';
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = ' ';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = m.italic ? kMarked : 0;
    metrics->tmUnderlined = face->Logical().underline ? kMarked : 0;
    metrics->tmStruckOut = face->Logical().strikeOut ? kMarked : 0;
    metrics->tmPitchAndFamily = BYTE(kVectorFont | kTrueTypeFont | (m.fixedPitch ? 0 : kVariablePitch));
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

// Control characters are measured as the glyphs they show, line breaks included.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
    DeviceContext* target = FindDC(dc);
    FontFace* face = target ? SelectedFace(*target) : nullptr;
    if (!face || !size || length < 0 || (!text && length > 0)) return FALSE;
    if (length == 0) {
        *size = SIZE{0, 0};
        return TRUE;
    }
    TextLine line{std::string(text, size_t(length))};
    *size = SIZE{LineWidth(*face, line), face->Metrics().height};
    return TRUE;
}
