#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <optional>

// A colour as the settings file stores it: 0x00BBGGRR for a plain colour,
// 0xFF0000nn for the desktop's system colour nn, or one of the two special
// values of clNone and clDefault.
using ColorValue = std::int32_t;

inline constexpr ColorValue kWindowText = ColorValue(0xFF000008u);

constexpr ColorValue rgbColor(int red, int green, int blue) {
    return ColorValue(std::uint32_t(red) | (std::uint32_t(green) << 8) |
                      (std::uint32_t(blue) << 16));
}

// A colour name from the table ("clRed") or "$" and eight upper-case hex digits.
QString colorToText(ColorValue value);

// A colour name (any letter case) or an integer; nullopt for anything else.
std::optional<ColorValue> tryTextToColor(QStringView text);
// As tryTextToColor, but throws AppError "'text' is not a valid integer value".
ColorValue textToColor(QStringView text);

// The colour to paint with; system colours come from `palette`.
QColor toQColor(ColorValue value, const QPalette& palette);
// `palette` with the background and text colours of a list or grid's cells.
QPalette withCellColors(QPalette palette, ColorValue background, ColorValue font);
ColorValue fromQColor(const QColor& color);
