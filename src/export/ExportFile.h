#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

// Where an export goes: the formats of the save dialog's file types, the
// rule that turns the chosen name into the file written, and the writing.
namespace Export {

enum class Format { Html, Csv };

// The save dialog's file types, in order (type 1 the page, type 2 CSV).
QStringList fileTypes();
// The selected type alone decides the format: 2 is CSV, anything else HTML.
Format formatOfFileType(int fileType);
// ".html" or ".csv".
QString extension(Format format);

struct Target {
    QString path;
    bool exists = false; // a file is there already, so the user is asked first
};

// The file an export writes for the name chosen in the dialog: the chosen
// name itself when a file of that name exists; otherwise the name with the
// format's extension appended unless it already ends in it (letter case
// ignored). `fileExists` tells whether a plain file is at a path.
Target target(const QString& chosen, Format format,
              const std::function<bool(const QString&)>& fileExists);

// Replaces the file at `path` with `bytes` atomically. Throws AppError
// "Cannot create file "<path>". <reason>" or "Stream write error"; an
// existing file then stays as it was.
void writeFile(const QString& path, std::string_view bytes);

} // namespace Export
