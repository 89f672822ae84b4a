/*
 * Maps the save dialog's file type to a format and extension, decides the path an export writes,
 * and writes the bytes through FileIO, turning its failure into an AppError.
 */
#include "export/ExportFile.h"

#include "base/AppError.h"
#include "platform/FileIO.h"

namespace Export {

QStringList fileTypes() {
    return {QStringLiteral("(X)HTML 1.1 Document (*.html)"),
            QStringLiteral("Comma Separated Values File (*.csv)")};
}

Format formatOfFileType(int fileType) {
    return fileType == 2 ? Format::Csv : Format::Html;
}

QString extension(Format format) {
    return format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".html");
}

Target target(const QString& chosen, Format format,
              const std::function<bool(const QString&)>& fileExists) {
    // An existing file keeps its name: "list.txt" exported as CSV stays "list.txt".
    if (fileExists(chosen))
        return {chosen, true};
    const QString ext = extension(format);
    const QString path = chosen.endsWith(ext, Qt::CaseInsensitive) ? chosen : chosen + ext;
    // When the name already ended in the extension, the first check covered this path, so it is
    // not asked again.
    return {path, path != chosen && fileExists(path)};
}

void writeFile(const QString& path, std::string_view bytes) {
    if (const auto failure = FileIO::replaceFile(path, bytes))
        throw AppError(FileIO::failureMessage(path, *failure));
}

} // namespace Export
