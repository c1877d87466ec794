#pragma once
// Pixels as a user sees them on the screen.
#include <windows.h>

// The colour at a screen position, copied from the screen into a DIB section (reading the
// screen's context pixel by pixel gives nothing under Wine); CLR_INVALID when it cannot be read.
COLORREF ScreenPixel(int x, int y);
