/*
 * Converts colour values to and from text and to QColor. Text uses a name from kNames when the
 * value has one and a "$" hex form otherwise. Parsing accepts those names in any letter case, or a
 * decimal or hex integer. toQColor resolves values whose top byte is all ones through the palette
 * by their low byte, and turns two other fixed values into transparent and the palette's base
 * colour.
 */
#include "settings/ColorText.h"

#include "base/AppError.h"
#include "base/AsciiText.h"
#include "base/NumberText.h"

#include <array>

namespace {

struct NamedColor {
    const char* name;
    std::uint32_t value;
};

// Searched front to back in both directions: colorToText returns the first name whose value
// matches, and tryTextToColor returns the first name that matches ignoring case.
constexpr std::array<NamedColor, 52> kNames = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002},
    {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},
    {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},
    {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},
    {"clInactiveBorder", 0xFF00000B},
    {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},
    {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004},
    {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clWindowText", 0xFF000008},
}};

// Maps the low byte of a palette-resolved value to a palette role; several bytes share a role, and
// any byte not listed falls back to Button.
QPalette::ColorRole systemRole(int index) {
    switch (index) {
    case 0x01: // desktop background
    case 0x04: // menu
    case 0x1E: // menu bar
        return QPalette::Window;
    case 0x02: // active caption
    case 0x0D: // highlight
    case 0x1B: // gradient active caption
    case 0x1D: // menu highlight
        return QPalette::Highlight;
    case 0x03: // inactive caption
    case 0x1C: // gradient inactive caption
        return QPalette::Mid;
    case 0x05:
        return QPalette::Base;
    case 0x06: // window frame
    case 0x15: // 3D dark shadow
        return QPalette::Shadow;
    case 0x07: // menu text
    case 0x13: // inactive caption text
        return QPalette::WindowText;
    case 0x08:
        return QPalette::Text;
    case 0x09: // caption text
    case 0x0E: // highlight text
        return QPalette::HighlightedText;
    case 0x0C: // application workspace
    case 0x10: // button shadow
        return QPalette::Dark;
    case 0x11:
        return QPalette::PlaceholderText;
    case 0x12:
        return QPalette::ButtonText;
    case 0x14:
        return QPalette::Light;
    case 0x16:
        return QPalette::Midlight;
    case 0x17:
        return QPalette::ToolTipText;
    case 0x18:
        return QPalette::ToolTipBase;
    case 0x1A:
        return QPalette::Link;
    default: // scroll bar, borders, button face
        return QPalette::Button;
    }
}

} // namespace

QString colorToText(ColorValue value) {
    for (const NamedColor& named : kNames) {
        if (ColorValue(named.value) == value)
            return QString::fromLatin1(named.name);
    }
    // A value with no name becomes "$" and eight upper-case hex digits, e.g. 0x00123ABC gives
    // "$00123ABC".
    return QStringLiteral("$%1").arg(std::uint32_t(value), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<ColorValue> tryTextToColor(QStringView text) {
    for (const NamedColor& named : kNames) {
        if (AsciiText::equalIgnoringCase(text, std::string_view(named.name)))
            return ColorValue(named.value);
    }
    // When the text is not a name, it is parsed as a decimal or hex integer by parseInt32, and
    // that result is returned as is.
    return parseInt32(text, IntegerForm::DecimalOrHex);
}

ColorValue textToColor(QStringView text) {
    if (const auto value = tryTextToColor(text))
        return *value;
    // Text that is neither a name nor a number throws with the same message as an invalid integer.
    throw AppError(invalidIntegerMessage(text.toString()));
}

QColor toQColor(ColorValue value, const QPalette& palette) {
    const auto bits = std::uint32_t(value);
    // Checked first: any value whose top byte is 0xFF takes the Active colour of the role its low
    // byte maps to.
    if ((bits & 0xFF000000u) == 0xFF000000u)
        return palette.color(QPalette::Active, systemRole(int(bits & 0xFF)));
    if (bits == 0x1FFFFFFFu)
        return QColor(Qt::transparent);
    if (bits == 0x20000000u)
        return palette.color(QPalette::Base);
    // A plain value holds red in the low byte, then green, then blue, e.g. 0x00332211 gives red
    // 0x11, green 0x22 and blue 0x33; the top byte is ignored here.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QPalette withCellColors(QPalette palette, ColorValue background, ColorValue font) {
    // Both colours are resolved against the palette being edited, and Base is set before the font
    // is resolved, so a font value that resolves to Base takes the new background.
    palette.setColor(QPalette::Base, toQColor(background, palette));
    palette.setColor(QPalette::Text, toQColor(font, palette));
    return palette;
}

// Keeps only red, green and blue, so alpha is dropped and a palette-resolved or special value
// never comes back out.
ColorValue fromQColor(const QColor& color) {
    return rgbColor(color.red(), color.green(), color.blue());
}
