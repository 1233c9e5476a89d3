/*
 * Holds the shared handles, which are null until a host assigns them.
 */
#include "start_values.h"

HINSTANCE moduleHandle;
HICON smallIcon;
HBRUSH blackBrush;
