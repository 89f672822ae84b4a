#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QIODevice;

// A profile (INI) file: "[section]" lines followed by "key=value" lines.
// Section and key names match regardless of ASCII letter case; a line whose
// key name is empty ("=value") is no key. Values are read without their
// surrounding blanks, then without one pair of matching double or single
// quotes around the whole value, and at most 2047 characters long.
// A write replaces the key's line (keeping the key's spelling found in the
// file), or adds the key at the end of its section, or adds the section at
// the end of the file; every other line keeps its bytes. A section name,
// key or value that the file could not give back as it was written (one
// that would break its line or be read as another) is refused. A value is
// read up to a NUL byte, as the system's profile functions read it, so what
// is read can be written back. Lines are written with CR LF, text in the
// code page; a file that starts with a UTF-8 byte order mark keeps it and is
// read and written as UTF-8.
class IniFile {
public:
    // Loads `path`; a missing or unreadable file reads as empty. A file that
    // exists but could not be read, or is UTF-16 (which this layer does not
    // write), is never overwritten by save().
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    // A file is at the path, whether or not it could be read.
    bool exists() const { return m_exists; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Integers as "0x" hexadecimal or by the general integer reading; a
    // missing key or a value that is no integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList keys(const QString& section) const;

    // Throws AppError "Unable to write to <path>" with the reason on a
    // second line, changing nothing, when the section name is empty, holds
    // "]", or begins or ends with a blank; when the key is empty, holds "=",
    // begins with "[", ";" or a blank, or ends with a blank; or when any of
    // them holds a line break (CR, LF) or a NUL.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // Removes from `section` every key that is not among `keep` and every
    // repeat of one that is (names match regardless of ASCII letter case);
    // its other lines stay.
    void keepKeys(const QString& section, const QStringList& keep);

    // Writes the lines, each ended by CR LF; false when the device refuses
    // them.
    bool write(QIODevice& device) const;
    // Replaces the file atomically with the lines. Throws AppError "Unable to
    // write to <path>", with the reason on a second line, when that fails or
    // when the file could not be read.
    void save() const;

private:
    [[noreturn]] void unableToWrite(const QString& reason) const;
    QString decode(std::string_view bytes) const;
    std::string encode(QStringView text) const;
    std::string bytes() const;
    int findSection(const QString& section) const; // index of the "[...]" line or -1
    int sectionEnd(int header) const;              // index past the section's last line
    int findKey(int header, const QString& key) const;
    const std::string* rawValue(const QString& section, const QString& key) const;

    QString m_path;
    bool m_exists = false;
    QString m_unread;    // why the file, which exists, was not read (empty when it was)
    bool m_utf8 = false; // the file starts with a UTF-8 byte order mark
    std::vector<std::string> m_lines;
};

// One read or write on the file, for callers that touch a single value.
QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue = {});
void writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);
