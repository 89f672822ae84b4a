#pragma once

#include <QString>

// Who the program is: its name, version, desktop id and the title every window
// and box carries. The values come from the build (the top CMakeLists.txt).
namespace AppInfo {

// The build passes these from the project's one definition of each.
#if !defined(TELLAVO_NAME) || !defined(TELLAVO_VERSION) || !defined(TELLAVO_VERSION_NUMBER) ||   \
    !defined(TELLAVO_APP_ID)
#error "TELLAVO_NAME, TELLAVO_VERSION, TELLAVO_VERSION_NUMBER and TELLAVO_APP_ID come from the build"
#endif

// "Tellavo": the application's name, also the window class the desktop entry
// matches windows by.
inline QString name() {
    return QStringLiteral(TELLAVO_NAME);
}

// "0.8"
inline QString version() {
    return QStringLiteral(TELLAVO_VERSION);
}

// "org.tellavo.Tellavo": the name of the desktop entry, the icon and the
// software-centre metadata.
inline QString desktopId() {
    return QStringLiteral(TELLAVO_APP_ID);
}

// The version as one whole number, major * 100 + minor (8 for "0.8"): the
// number the maker's version file announces new versions with.
constexpr int versionNumber() {
    return TELLAVO_VERSION_NUMBER;
}

// "Tellavo v0.8 Beta": the application title, the main window's caption and
// the caption of the information and error boxes.
inline QString applicationTitle() {
    return QStringLiteral("Tellavo v%1 Beta").arg(version());
}

} // namespace AppInfo
