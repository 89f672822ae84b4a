#pragma once

#include "settings/ColorText.h"

#include <array>

// The list's background without settings, and the field colour of every
// entry control.
inline constexpr ColorValue kDefaultListBackground = 0x00F5F5F5;
// The alternating row colours without settings, in the list and the editor.
inline constexpr ColorValue kDefaultLine1 = 0x00E6E6E6;
inline constexpr ColorValue kDefaultLine2 = 0x00DDDDDD;

// The colours of the main window.
struct ColorScheme {
    ColorValue hint = rgbColor(192, 220, 192);
    ColorValue listBackground = kDefaultListBackground;
    ColorValue line1 = kDefaultLine1;
    ColorValue line2 = kDefaultLine2;
    ColorValue credit = rgbColor(67, 79, 124);
    ColorValue listFont = kWindowText;
    // Rank buckets of 1-2, 3-4, 5-6, 7-8 and 9-10 stars.
    std::array<ColorValue, 5> rank = {rgbColor(255, 0, 0), rgbColor(0, 0, 255),
                                      rgbColor(255, 128, 0), rgbColor(46, 209, 193),
                                      rgbColor(0, 128, 0)};

    bool operator==(const ColorScheme&) const = default;
};

// The colours of the search-site editor's grid.
struct EditorColors {
    ColorValue gridBackground = 0x00F4F4F4;
    ColorValue gridFont = kWindowText;
    ColorValue line1 = kDefaultLine1;
    ColorValue line2 = kDefaultLine2;

    bool operator==(const EditorColors&) const = default;
};
