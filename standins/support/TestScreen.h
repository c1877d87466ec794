#pragma once
// What a user sees on the screen, read through the screen's device context: the pixels of the
// notification area (Wine's tray window at the top left of the screen under Xvfb).
#include <windows.h>
#include <vector>

// The pixels of the rectangle, row by row; false when the screen cannot be read.
bool ReadScreenPixels(const RECT& rect, std::vector<COLORREF>& pixels);

// The 16 x 16 square of the first notification-area icon.
RECT FirstTrayIconRect();

// How many pixels of the first icon's square have exactly the colour.
int CountTrayIconPixels(COLORREF colour);

// Waits until at least half of the first icon's square shows the colour (shown) or none of it
// does (gone); false when the time passes first.
bool WaitForTrayIconColour(COLORREF colour, bool shown, DWORD timeoutMs);
