#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

// The new-version check's logic: the maker's addresses, the version file and
// the decisions taken on it. The downloads and the boxes are the caller's.
namespace UpdateCheck {

// A larger version file counts as a failed download.
constexpr qint64 kMaxVersionFileSize = 64 * 1024;

// "http://" + the maker's host, as built.
QString defaultServer();
// server + "/tlvo_version.txt"
QString versionFileUrl(const QString& server);
// server + "/fajlok/" + the file name as it stands.
QString downloadUrl(const QString& server, const QString& fileName);

// "Not found new version."
QString noNewVersionText();
// "File downloaded:", CR LF, then the path.
QString downloadedText(const QString& path);

// The version file: line 1 the version number, line 2 the new version's
// display name, line 3 its file name. Lines end at CR LF, LF or CR, a NUL
// ends the text, and no line is trimmed.
class VersionFile {
public:
    explicit VersionFile(std::string_view bytes);

    const QStringList& lines() const { return m_lines; }
    // Line `index`, counted from 0; throws "List index out of bounds (index)"
    // when the file has no such line.
    const QString& line(qsizetype index) const;
    // Line 1, read by the integer rule (which throws for anything else), is
    // greater than `currentVersion`.
    bool announcesNewerThan(int currentVersion) const;
    // "New version avaible (" + line 2 + "). Download now?"
    QString question() const;
    // Line 3, once checkFileName accepts it.
    QString fileName() const;

private:
    QStringList m_lines;
};

// Throws unless `name` is a plain file name that stays in its directory: not
// empty, "." or "..", and without "/", "\", NUL or other control characters.
void checkFileName(const QString& name);

// Throws "Cannot create file ..." when something other than a regular file
// (a directory, a device) stands at `path`; a missing file is fine.
void checkTarget(const QString& path);

} // namespace UpdateCheck
