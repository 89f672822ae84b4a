#pragma once

#include "settings/ColorScheme.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

struct WindowGeometry {
    int top = 168;
    int left = 112;
    int width = 850;
    int height = 485;

    bool operator==(const WindowGeometry&) const = default;
};

// A screen's whole area and the part of it windows may take (without the
// desktop's panels).
struct ScreenArea {
    QRect geometry;
    QRect available;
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

// A saved window fitted to the screens (the primary one first): the screen
// it lies on limits its size to that screen's available area, never below
// `minimum`; a window that lies on no screen, however far off, moves to the
// primary screen's available top left corner. Safe for any integers.
WindowGeometry fitToScreens(WindowGeometry saved, QSize minimum,
                            const std::vector<ScreenArea>& screens);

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
