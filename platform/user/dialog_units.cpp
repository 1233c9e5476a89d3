/*
 * Finds the pixel size behind a template's dialog units. A template without a font gets fixed
 * units, a listed face at its listed size gets table values, and the rest are measured by creating
 * the font and selecting it into a screen DC.
 */
#include "dialog_units.h"

#include <strings.h>

namespace user {
namespace {

constexpr int kScreenDpi = 96;
constexpr BaseUnits kSystemFontUnits{8, 16};

struct KnownFace {
    const char* face;
    int pointSize;
    BaseUnits units;
};

// Faces whose metrics come from Windows' own bitmap fonts, not from whatever face
// fontconfig would substitute for them.
constexpr KnownFace kKnownFaces[] = {
    {"MS Sans Serif", 8, {6, 13}},
    {"MS Shell Dlg", 8, {6, 13}},
};

BaseUnits MeasureFont(const DialogTemplate& dialog) {
    HFONT font = CreateDialogFont(dialog);
    HDC screen = GetDC(nullptr);
    BaseUnits units = kSystemFontUnits;
    if (font && screen) {
        HGDIOBJ previous = SelectObject(screen, font);
        TEXTMETRICA metrics{};
        SIZE extent{};
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // Average letter width, rounded to nearest: an extent of 312 gives 312 / 26 = 12, then (12
        // + 1) / 2 = 6. If either call fails, the system font's units stay.
        if (GetTextMetricsA(screen, &metrics) && GetTextExtentPoint32A(screen, kAlphabet, 52, &extent))
            units = BaseUnits{int((extent.cx / 26 + 1) / 2), int(metrics.tmHeight)};
        // The font must leave the DC before DeleteObject below.
        SelectObject(screen, previous);
    }
    if (screen) ReleaseDC(nullptr, screen);
    if (font) DeleteObject(font);
    return units;
}

}  // namespace

BaseUnits DialogBaseUnits(const DialogTemplate& dialog) {
    if (!(dialog.style & DS_SETFONT)) return kSystemFontUnits;
    for (const KnownFace& known : kKnownFaces)
        if (known.pointSize == dialog.pointSize && strcasecmp(known.face, dialog.typeface.c_str()) == 0)
            return known.units;
    return MeasureFont(dialog);
}

HFONT CreateDialogFont(const DialogTemplate& dialog) {
    // Negative asks GDI for character height rather than cell height: 8 points give -11.
    int height = -MulDiv(dialog.pointSize, kScreenDpi, 72);
    return CreateFontA(height, 0, 0, 0, dialog.weight, dialog.italic, FALSE, FALSE, dialog.charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       dialog.typeface.c_str());
}

}  // namespace user
