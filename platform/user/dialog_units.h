// Dialog units: a template's positions and sizes are in quarters of the dialog font's
// average character width and eighths of its height, its base units.
#pragma once
#include <windows.h>

#include "dialog_template.h"

namespace user {

struct BaseUnits {
    int x = 0;
    int y = 0;
};

// The base units of a template's font: Windows' for the dialog faces it ships,
// measured through GDI for any other face, the system font's without DS_SETFONT.
BaseUnits DialogBaseUnits(const DialogTemplate& dialog);

inline int HorizontalPixels(int units, BaseUnits base) { return MulDiv(units, base.x, 4); }
inline int VerticalPixels(int units, BaseUnits base) { return MulDiv(units, base.y, 8); }

// The font a DS_SETFONT template asks for, at 96 dots per inch.
HFONT CreateDialogFont(const DialogTemplate& dialog);

}  // namespace user
