#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QIODevice;

// A profile (INI) file: "[section]" lines followed by "key=value" lines.
// Section and key names match regardless of ASCII letter case. Values are
// read without their surrounding blanks and at most 2047 characters long.
// A write replaces the key's line, or adds the key at the end of its
// section, or adds the section at the end of the file; every other line
// keeps its bytes. Lines are written with CR LF, text in the code page.
class IniFile {
public:
    // Loads `path`; a missing or unreadable file reads as empty. A file that
    // exists but could not be read is never overwritten by save().
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Integers as "0x" hexadecimal or by the general integer reading; a
    // missing key or a value that is no integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes the lines, each ended by CR LF; false when the device refuses
    // them.
    bool write(QIODevice& device) const;
    // Replaces the file atomically with the lines. Throws AppError "Unable to
    // write to <path>" when that fails or when the file could not be read.
    void save() const;

private:
    std::string bytes() const;
    int findSection(const QString& section) const; // index of the "[...]" line or -1
    int sectionEnd(int header) const;              // index past the section's last line
    int findKey(int header, const QString& key) const;
    const std::string* rawValue(const QString& section, const QString& key) const;

    QString m_path;
    bool m_exists = false;
    bool m_unread = false; // the file exists but could not be read
    std::vector<std::string> m_lines;
};

// One read or write on the file, for callers that touch a single value.
QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue = {});
void writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);
