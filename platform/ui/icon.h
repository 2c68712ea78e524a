#pragma once
// Icons from XPM text compiled into the program (an .xpm file is C source:
// #include it and pass its array). An icon has a large (32 x 32) and a small
// (16 x 16) image. Loaded icons are shared and live as long as the program.
#include "platform/ui/win_defs.h"

// Makes the icon available under resourceId. The arrays must outlive the program's
// use of the icon. Returns 1, or 0 for a null large image.
BOOL RegisterIconResource(UINT resourceId, const char* const* xpmLarge, const char* const* xpmSmall);
// nullptr when nothing is registered under resourceId or its images do not parse.
HICON LoadIcon(UINT resourceId);
// Draws the icon's large image with its top left corner at x, y (may be negative).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
// SM_CXICON / SM_CYICON: 32; SM_CXSMICON / SM_CYSMICON: 16; anything else 0.
int GetSystemMetrics(int index);
