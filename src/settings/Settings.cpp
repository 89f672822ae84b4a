/*
 * Loads and saves the main window's settings and the editor grid's colours in an INI file, fits a
 * saved window back onto the screens, and applies the colour commands. loadMain and saveMain walk
 * the same kColorKeys table, so each colour is read from and written to the same key. Loading
 * always starts from the design values with the colours reset to start-up ones. It lays file
 * values over them only when Config/save is exactly "yes".
 */
#include "settings/Settings.h"

#include "platform/FileIO.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace Settings {

namespace {

const QString kWindow = QStringLiteral("Window");
const QString kConfig = QStringLiteral("Config");
const QString kColors = QStringLiteral("Colors");

// Ties an INI key to a ColorScheme slot: the member `single` points to or, when `single` is null,
// the entry rank[rank].
struct ColorKey {
    const char* key;
    ColorValue ColorScheme::*single;
    int rank; // index into ColorScheme::rank when `single` is null
};

// The colour keys in the order they are read and written.
const std::array<ColorKey, 11> kColorKeys = {{
    {"hint", &ColorScheme::hint, -1},
    {"listbg", &ColorScheme::listBackground, -1},
    {"line1", &ColorScheme::line1, -1},
    {"line2", &ColorScheme::line2, -1},
    {"jetomedia", &ColorScheme::credit, -1},
    {"font", &ColorScheme::listFont, -1},
    {"*", nullptr, 0},
    {"**", nullptr, 1},
    {"***", nullptr, 2},
    {"****", nullptr, 3},
    {"*****", nullptr, 4},
}};

// Hands back a reference so one table drives both reading into and writing from a scheme; the
// "***" key yields scheme.rank[2].
ColorValue& slotOf(ColorScheme& scheme, const ColorKey& key) {
    return key.single ? scheme.*(key.single) : scheme.rank[std::size_t(key.rank)];
}

// The comparison is exact, so "Yes" or "yes " counts as switched off.
bool switchedOn(const IniFile& file) {
    return file.exists() && file.readString(kConfig, QStringLiteral("save")) == u"yes";
}

// Reads a colour key; one that is missing or holds no colour keeps `fallback`.
ColorValue readColor(const IniFile& file, const char* key, ColorValue fallback) {
    return tryTextToColor(file.readString(kColors, QString::fromLatin1(key))).value_or(fallback);
}

} // namespace

QString programDirectory() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

MainSettings loadMain(const QString& path, const MainSettings& design) {
    // Saves killed in earlier runs may have left temporary files in the
    // settings folder (this file's and the search sites').
    FileIO::removeStaleTemporaryFiles(path);
    // The mark starts cleared, so a missing or switched-off file leaves it off; only the save=yes
    // path below sets it.
    MainSettings settings = design;
    settings.saveOnExit = false;
    const ColorScheme startup;
    // Without the switch on, only the colours take their start-up values;
    // the font colour keeps the design one.
    settings.colors = startup;
    // The whole scheme was replaced just above, so the design font colour is put back after it.
    settings.colors.listFont = design.colors.listFont;

    const IniFile file(path);
    if (!switchedOn(file))
        return settings;

    settings.saveOnExit = true;
    WindowGeometry& g = settings.geometry;
    // Each read passes the current value as its default, so a missing or unreadable key keeps the
    // design value.
    g.top = file.readInteger(kWindow, QStringLiteral("top"), g.top);
    g.left = file.readInteger(kWindow, QStringLiteral("left"), g.left);
    g.height = file.readInteger(kWindow, QStringLiteral("height"), g.height);
    g.width = file.readInteger(kWindow, QStringLiteral("width"), g.width);
    settings.info = file.readBool(kConfig, QStringLiteral("info"), settings.info);
    // A colour that fails to read keeps the start-up value set before the switch check.
    for (const ColorKey& key : kColorKeys) {
        ColorValue& slot = slotOf(settings.colors, key);
        slot = readColor(file, key.key, slot);
    }
    return settings;
}

// Screens are tried in order; the first whose whole area overlaps the size-limited window wins and
// the saved position stays. Example: one 1920-wide screen at x 0 and a saved left of 3000 overlap
// nowhere, so the window moves to the primary's corner.
WindowGeometry fitToScreens(WindowGeometry saved, QSize minimum,
                            const std::vector<ScreenArea>& screens) {
    if (screens.empty())
        return saved;
    const auto limited = [&minimum](WindowGeometry g, const QRect& available) {
        // The minimum wins over a smaller screen: width 850, available 640 and minimum 700 give
        // max(700, min(850, 640)) = 700.
        g.width = std::max(minimum.width(), std::min(g.width, available.width()));
        g.height = std::max(minimum.height(), std::min(g.height, available.height()));
        return g;
    };
    // In 64 bits: a saved position near the end of the integer range must
    // not wrap round onto a screen.
    const auto lies = [](const WindowGeometry& g, const QRect& screen) {
        // Overlap is strict, so a window that only touches a screen's edge does not lie on it.
        const long long left = g.left;
        const long long top = g.top;
        return left < screen.x() + (long long)screen.width() && screen.x() < left + g.width &&
               top < screen.y() + (long long)screen.height() && screen.y() < top + g.height;
    };
    for (const ScreenArea& screen : screens) {
        const WindowGeometry fitted = limited(saved, screen.available);
        if (lies(fitted, screen.geometry))
            return fitted;
    }
    // With no screen matched, the first entry is taken as the primary and the size is still
    // limited to it.
    const QRect& primary = screens.front().available;
    saved.left = primary.x();
    saved.top = primary.y();
    return limited(saved, primary);
}

void saveMain(const QString& path, const MainSettings& settings) {
    IniFile file(path);
    if (settings.saveOnExit) {
        const WindowGeometry& g = settings.geometry;
        file.writeInteger(kWindow, QStringLiteral("top"), g.top);
        file.writeInteger(kWindow, QStringLiteral("left"), g.left);
        file.writeInteger(kWindow, QStringLiteral("width"), g.width);
        file.writeInteger(kWindow, QStringLiteral("height"), g.height);
        file.writeBool(kConfig, QStringLiteral("info"), settings.info);
        file.writeString(kConfig, QStringLiteral("save"), QStringLiteral("yes"));
        ColorScheme colors = settings.colors;
        for (const ColorKey& key : kColorKeys)
            file.writeString(kColors, QString::fromLatin1(key.key),
                             colorToText(slotOf(colors, key)));
    } else {
        // With the mark cleared only the switch is written, so the next load ignores the file's
        // other keys.
        file.writeString(kConfig, QStringLiteral("save"), QStringLiteral("no"));
    }
    file.save();
}

// Only the row colours take start-up values. Background and font keep the design ones unless the
// file is switched on, and then come from the same listbg and font keys the main window reads.
EditorColors loadEditor(const QString& path, const EditorColors& design) {
    EditorColors colors = design;
    const EditorColors startup;
    colors.line1 = startup.line1;
    colors.line2 = startup.line2;

    const IniFile file(path);
    if (!switchedOn(file))
        return colors;
    colors.gridBackground = readColor(file, "listbg", colors.gridBackground);
    colors.gridFont = readColor(file, "font", colors.gridFont);
    colors.line1 = readColor(file, "line1", colors.line1);
    colors.line2 = readColor(file, "line2", colors.line2);
    return colors;
}

void applyColor(ColorSlot slot, ColorValue color, ColorScheme& scheme, EditorColors& editor) {
    switch (slot) {
    case ColorSlot::Background:
        editor.gridBackground = color;
        scheme.listBackground = color;
        break;
    case ColorSlot::ListFont:
        editor.gridFont = color;
        scheme.listFont = color;
        break;
    case ColorSlot::Line1:
        scheme.line1 = color;
        break;
    case ColorSlot::Line2:
        scheme.line2 = color;
        break;
    case ColorSlot::Rank12:
    case ColorSlot::Rank34:
    case ColorSlot::Rank56:
    case ColorSlot::Rank78:
    case ColorSlot::Rank910:
        // Relies on Rank12 to Rank910 being consecutive: Rank34 gives index 1, Rank910 index 4.
        scheme.rank[std::size_t(int(slot) - int(ColorSlot::Rank12))] = color;
        break;
    case ColorSlot::InfoHint:
        scheme.hint = color;
        break;
    case ColorSlot::Credit:
        scheme.credit = color;
        break;
    }
}

// Every scheme colour returns to its default-constructed value, but of the editor only the grid
// font changes.
void applyDefault(ColorScheme& scheme, EditorColors& editor) {
    scheme = ColorScheme();
    editor.gridFont = kWindowText;
}

} // namespace Settings
