/*
 * Builds the update addresses and messages, splits a downloaded version file into lines and checks
 * the file name and target path it leads to. VersionFile keeps the decoded lines, and line()
 * throws for a missing one, so announcesNewerThan, question and fileName each fail on a file too
 * short for them. The checks throw AppError rather than return a result.
 */
#include "update/UpdateCheck.h"

#include "base/AppError.h"
#include "base/Codepage.h"
#include "base/NumberText.h"
#include "platform/FileIO.h"

#ifndef TELLAVO_UPDATE_HOST
// Defining the macro at build time replaces this host.
#define TELLAVO_UPDATE_HOST "tellavo.example.org"
#endif

namespace UpdateCheck {

namespace {

// The name with every control character written as \xNN, so the box shows
// what the file held.
QString visible(const QString& name) {
    QString shown;
    for (const QChar c : name) {
        // Control characters are C0 and C1 codes, all below 0xA0, so two hex digits suffice: BEL
        // shows as \x07.
        if (c.category() == QChar::Other_Control)
            shown += QLatin1String("\\x") +
                     QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString defaultServer() {
    return QStringLiteral("http://" TELLAVO_UPDATE_HOST);
}

QString versionFileUrl(const QString& server) {
    return server + QLatin1String("/tlvo_version.txt");
}

QString downloadUrl(const QString& server, const QString& fileName) {
    return server + QLatin1String("/fajlok/") + fileName;
}

QString noNewVersionText() {
    return QStringLiteral("Not found new version.");
}

QString downloadedText(const QString& path) {
    return QStringLiteral("File downloaded:\r\n") + path;
}

VersionFile::VersionFile(std::string_view bytes) {
    // Without a NUL, find gives npos and substr keeps every byte.
    bytes = bytes.substr(0, bytes.find('\0'));
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        m_lines << Codepage::toUnicode(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // CR LF counts as one end but LF CR as two: "a\n\rb" gives "a", "" and "b". A trailing end
        // adds no empty line, since the loop stops on empty input.
        const std::size_t next = bytes.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
        bytes.remove_prefix(next);
    }
}

const QString& VersionFile::line(qsizetype index) const {
    if (index < 0 || index >= m_lines.size())
        throw AppError(listIndexMessage(index));
    return m_lines[index];
}

bool VersionFile::announcesNewerThan(int currentVersion) const {
    return strToInt(line(0)) > currentVersion;
}

QString VersionFile::question() const {
    return QStringLiteral("New version avaible (") + line(1) + QStringLiteral("). Download now?");
}

QString VersionFile::fileName() const {
    const QString& name = line(2);
    checkFileName(name);
    return name;
}

void checkFileName(const QString& name) {
    // The dot names are refused outright, yet "..." passes; NUL is a control character, so the
    // loop catches it.
    bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            plain = false;
    }
    if (!plain) {
        throw AppError(
            QStringLiteral("The version file names no valid file: \"%1\"").arg(visible(name)));
    }
}

void checkTarget(const QString& path) {
    if (const auto refusal = FileIO::replaceRefusal(path))
        throw AppError(cannotCreateFileMessage(path, *refusal));
}

} // namespace UpdateCheck
