#pragma once

#include <QString>

// Who the program is: its name, version and the title every window and box
// carries. The version comes from the build (the project's version).
namespace AppInfo {

#ifndef TELLAVO_VERSION
#define TELLAVO_VERSION "0.8"
#endif
#ifndef TELLAVO_VERSION_NUMBER
#define TELLAVO_VERSION_NUMBER 8
#endif

// "0.8"
inline QString version() {
    return QStringLiteral(TELLAVO_VERSION);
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
