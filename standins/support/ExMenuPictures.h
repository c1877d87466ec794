#pragma once
// The plain colour of the stand-in picture of extension entry id (920 to 998), as
// standins/resdll/gen_exmenu.py paints it. Header only: the floor program uses it too.
#include <windows.h>

inline COLORREF ExMenuPictureColour(int id) {
    const int i = id - 920;
    return RGB(40 + (i % 5) * 40, 40 + ((i / 5) % 4) * 50, 30 + (i / 20) * 50);
}
