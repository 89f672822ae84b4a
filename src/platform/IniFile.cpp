/*
 * Keeps a profile file as a vector of raw byte lines, which the constructor reads whole and splits
 * at CR, LF or CR LF, so a write changes only the lines it touches and save() gives every other
 * line back with its bytes. Lookups go through findSection, sectionEnd and findKey, which compare
 * names encoded as the file is (UTF-8 after a byte order mark, the code page otherwise) regardless
 * of ASCII letter case. Reads decode a line's raw value. Writes check the names and the value
 * first, then replace, insert or append lines. save() refuses when the constructor recorded
 * m_unread, and otherwise passes write() to FileIO::replaceFile.
 */
#include "platform/IniFile.h"

#include "base/AppError.h"
#include "base/AsciiText.h"
#include "base/Codepage.h"
#include "base/NumberText.h"
#include "platform/FileIO.h"

#include <QDir>

namespace {

// Counted in decoded characters, not bytes: readString cuts both a found value and a default to
// it.
constexpr qsizetype kMaxValueLength = 2047;

std::string_view trimmed(std::string_view s) {
    // Only space and tab: CR and LF never reach a line, since the constructor splits lines at
    // them.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Without "]" the rest of the line is the name, so "[abc" names "abc"; anything after "]" is
    // ignored, as in "[abc]x".
    const std::size_t close = line.find(']');
    return trimmed(
        line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "key=value" line, or nullopt (also for an empty key name).
std::optional<std::string_view> keyName(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    // The "=" is looked for in the untrimmed line, and the name before it is trimmed, so "  key =
    // v" gives "key".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = trimmed(line.substr(0, eq));
    if (name.empty())
        return std::nullopt;
    return name;
}

// A value without its surrounding blanks and then without one pair of
// matching quotes around it, as hand-edited files often hold them.
std::string_view unquoted(std::string_view value) {
    value = trimmed(value);
    // Stripped only when the same quote closes the value: "'a\"" stays as it is, and a lone quote,
    // being one character long, is kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A value as it is stored: quoted when the reading would otherwise change
// it (blanks around it, or quotes of its own around it).
std::string storedValue(std::string value) {
    // Example: " a" unquotes to "a", one byte shorter, so it is stored as "\" a\"", which
    // unquoted() reads back as " a"; a value already in quotes gains a second pair the same way.
    if (unquoted(value).size() != value.size())
        return '"' + value + '"';
    return value;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool startsWithUtf16Bom(std::string_view bytes) {
    // Either byte order.
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool breaksLine(QStringView text) {
    // NUL counts because readString stops at the first NUL, so a value holding one could not be
    // read back whole.
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

// Why `name` cannot be read back as the section it names, if it cannot.
std::optional<QString> sectionRefusal(QStringView name) {
    // Blanks at either end would be trimmed by sectionName, and "]" would end the name early.
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()) || name.contains(u']') ||
        breaksLine(name))
        return QStringLiteral("A section name may not be empty, hold \"]\", a line break or a "
                              "NUL, nor begin or end with a blank");
    return std::nullopt;
}

// Why `key` cannot be read back as the key it names, if it cannot.
std::optional<QString> keyRefusal(QStringView key) {
    // A key beginning with "[" or ";" would be read as a section or a comment, and "=" would split
    // it.
    if (key.isEmpty() || isBlank(key.front()) || isBlank(key.back()) || key.front() == u'[' ||
        key.front() == u';' || key.contains(u'=') || breaksLine(key))
        return QStringLiteral("A key may not be empty, hold \"=\", a line break or a NUL, nor "
                              "begin with \"[\", \";\" or a blank or end with a blank");
    return std::nullopt;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    // Missing, or not a regular file: m_exists stays false and the file reads as empty.
    if (!FileIO::isFile(m_path))
        return;
    m_exists = true;
    const FileIO::ReadResult read = FileIO::readWholeFile(m_path);
    if (!read.bytes) {
        m_unread = read.reason;
        return;
    }
    // UTF-16 text would be rewritten as neither UTF-16 nor 8-bit text, so
    // such a file reads as empty and is left alone.
    if (startsWithUtf16Bom(*read.bytes)) {
        m_unread = QStringLiteral("The file is UTF-16 text, which this program does not write");
        return;
    }
    const std::string& bytes = *read.bytes;
    std::size_t pos = 0;
    if (bytes.starts_with(kUtf8Bom)) {
        m_utf8 = true;
        pos = kUtf8Bom.size();
    }
    // "a\r\n\nb" gives "a", "" and "b"; a break at the very end adds no empty line, and bytes()
    // ends every line with CR LF.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        m_lines.emplace_back(bytes, pos, end - pos);
        pos = end;
        if (pos < bytes.size())
            pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
    }
}

QString IniFile::decode(std::string_view bytes) const {
    // The choice follows the byte order mark alone, so a file without one is never written as
    // UTF-8.
    return m_utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                  : Codepage::toUnicode(bytes);
}

std::string IniFile::encode(QStringView text) const {
    return m_utf8 ? text.toUtf8().toStdString() : Codepage::fromUnicode(text);
}

int IniFile::findSection(const QString& section) const {
    // Names are compared as encoded bytes, and the first matching header wins; a later section of
    // the same name is never found.
    const std::string name = encode(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto found = sectionName(m_lines[i]);
        if (found && AsciiText::equalIgnoringCase(*found, std::string_view(name)))
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int header) const {
    // The next header's index, or the line count when the section runs to the end of the file.
    std::size_t i = std::size_t(header) + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i]))
        ++i;
    return int(i);
}

// Only the section's own lines are searched, and the first match wins.
int IniFile::findKey(int header, const QString& key) const {
    const std::string name = encode(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const auto found = keyName(m_lines[std::size_t(i)]);
        if (found && AsciiText::equalIgnoringCase(*found, std::string_view(name)))
            return i;
    }
    return -1;
}

const std::string* IniFile::rawValue(const QString& section, const QString& key) const {
    const int header = findSection(section);
    if (header < 0)
        return nullptr;
    const int line = findKey(header, key);
    return line < 0 ? nullptr : &m_lines[std::size_t(line)];
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const std::string* line = rawValue(section, key);
    if (!line) {
        // The default comes back as given, but for trailing blanks.
        qsizetype end = defaultValue.size();
        // Only spaces are cut from the default, not tabs.
        while (end > 0 && defaultValue[end - 1] == u' ')
            --end;
        return defaultValue.left(std::min(end, kMaxValueLength));
    }
    std::string_view text(*line);
    // keyName matched this line, so it holds an "="; the value is what follows the first one, up
    // to any NUL. Example: "k = \"v\" " gives "v".
    text = text.substr(0, text.find('\0'));
    return decode(unquoted(text.substr(text.find('=') + 1))).left(kMaxValueLength);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString value = readString(section, key);
    // An empty value, whether the key is missing or the line is "key=", gives the default and is
    // never parsed.
    if (value.isEmpty())
        return defaultValue;
    return parseInt32(value, IntegerForm::DecimalOrHex).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // Any non-zero integer is true; a value that is no integer gives the default as 1 or 0.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::keys(const QString& section) const {
    // In file order, repeats included, in the file's spelling.
    QStringList result;
    const int header = findSection(section);
    if (header < 0)
        return result;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (const auto found = keyName(m_lines[std::size_t(i)]))
            result << decode(*found);
    }
    return result;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // unableToWrite always throws, so a refused write changes no line.
    if (const auto refusal = sectionRefusal(section))
        unableToWrite(*refusal);
    if (const auto refusal = keyRefusal(key))
        unableToWrite(*refusal);
    if (breaksLine(value))
        unableToWrite(QStringLiteral("A value may not hold a line break or a NUL"));
    const std::string encodedValue = storedValue(encode(value));
    const auto lineOf = [&](std::string_view name) {
        std::string line(name);
        line += '=';
        line += encodedValue;
        return line;
    };

    const int header = findSection(section);
    // A new section goes at the very end of the file, with no blank line before it.
    if (header < 0) {
        m_lines.push_back('[' + encode(section) + ']');
        m_lines.push_back(lineOf(encode(key)));
        return;
    }
    const int existing = findKey(header, key);
    if (existing >= 0) {
        std::string& line = m_lines[std::size_t(existing)];
        // lineOf copies the found name before the line is overwritten; the key's spelling is kept,
        // and blanks around it are dropped.
        line = lineOf(*keyName(line));
        return;
    }
    // After the section's last non-blank line, so blank lines that separate
    // it from the next section stay where they are.
    int at = sectionEnd(header);
    while (at > header + 1 && trimmed(m_lines[std::size_t(at - 1)]).empty())
        --at;
    m_lines.insert(m_lines.begin() + at, lineOf(encode(key)));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A section that is not there is left absent, and keys in `keep` that are missing are not added.
void IniFile::keepKeys(const QString& section, const QStringList& keep) {
    const int header = findSection(section);
    if (header < 0)
        return;
    std::vector<std::string> wanted;
    for (const QString& key : keep)
        wanted.push_back(encode(key));
    std::vector<bool> seen(wanted.size(), false);
    // True for a key not in `keep` and for any repeat of one in it; comments, blank lines and
    // other non-key lines always stay.
    const auto isSurplus = [&](const std::string& line) {
        const auto name = keyName(line);
        if (!name)
            return false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (AsciiText::equalIgnoringCase(*name, std::string_view(wanted[i]))) {
                const bool repeat = seen[i];
                seen[i] = true;
                return repeat;
            }
        }
        return true;
    };
    // Kept lines are moved forward in order and the rest erased. Example: keep {"a"} over "a=1",
    // "b=2", "A=3", ";c" leaves "a=1" and ";c".
    const int end = sectionEnd(header);
    int to = header + 1;
    for (int from = header + 1; from < end; ++from) {
        if (!isSurplus(m_lines[std::size_t(from)]))
            std::swap(m_lines[std::size_t(to++)], m_lines[std::size_t(from)]);
    }
    m_lines.erase(m_lines.begin() + to, m_lines.begin() + end);
}

std::string IniFile::bytes() const {
    // The byte order mark is written back only when the file was read with one.
    std::string out(m_utf8 ? kUtf8Bom : std::string_view());
    for (const std::string& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool IniFile::write(QIODevice& device) const {
    return FileIO::writeAll(device, bytes());
}

void IniFile::unableToWrite(const QString& reason) const {
    throw AppError(
        QStringLiteral("Unable to write to %1\n%2").arg(QDir::toNativeSeparators(m_path), reason));
}

void IniFile::save() const {
    // Writing over a file that could not be read would lose its other lines.
    if (!m_unread.isEmpty())
        unableToWrite(m_unread);
    if (const auto failure =
            FileIO::replaceFile(m_path, [this](QIODevice& device) { return write(device); }))
        unableToWrite(failure->reason);
}

QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue) {
    return IniFile(path).readString(section, key, defaultValue);
}

void writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value) {
    IniFile file(path);
    file.writeString(section, key, value);
    file.save();
}
