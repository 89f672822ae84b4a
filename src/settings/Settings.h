#pragma once

#include "settings/ColorScheme.h"

#include <QString>
#include <array>

struct WindowGeometry {
    int top = 168;
    int left = 112;
    int width = 850;
    int height = 485;

    bool operator==(const WindowGeometry&) const = default;
};

struct MainSettings {
    bool saveOnExit = false; // the "Exit save config" mark
    WindowGeometry geometry;
    bool info = false;
    ColorScheme colors;
};

namespace Settings {

inline constexpr const char* kFileName = "config.ini";

// The directory of the running executable, with a trailing separator.
QString programDirectory();

// Reads the settings; `design` holds the values to keep where the file is
// missing, switched off (anything but save=yes) or a value unreadable. A
// colour that cannot be read keeps its start-up colour. First removes the
// temporary files that killed saves left in the settings folder.
MainSettings loadMain(const QString& path, const MainSettings& design);

// Writes all values when the mark is set, else only save=no. Throws AppError
// "Unable to write to <path>".
void saveMain(const QString& path, const MainSettings& settings);

EditorColors loadEditor(const QString& path, const EditorColors& design);

// The slots the Edit > Colors commands change.
enum class ColorSlot {
    Background,
    ListFont,
    Line1,
    Line2,
    Rank12,
    Rank34,
    Rank56,
    Rank78,
    Rank910,
    InfoHint,
    Credit
};

// Stores a colour picked for `slot`; Background and List Font reach the
// editor's grid as well.
void applyColor(ColorSlot slot, ColorValue color, ColorScheme& scheme, EditorColors& editor);

// The Default command: the main window's start-up colours and the editor
// grid's font colour; the grid's background and line colours stay.
void applyDefault(ColorScheme& scheme, EditorColors& editor);

} // namespace Settings
