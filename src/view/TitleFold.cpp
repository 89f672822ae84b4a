#include "view/TitleFold.h"

#include "base/Codepage.h"

#include <QString>
#include <array>

namespace TitleFold {

namespace {

using Table = std::array<unsigned char, 256>;

// Gives the bytes first..last the value `to`.
constexpr void fill(Table& table, int first, int last, char to) {
    for (int b = first; b <= last; ++b)
        table[std::size_t(b)] = static_cast<unsigned char>(to);
}

constexpr Table makeTable() {
    Table table{};
    for (int b = 0; b < 256; ++b)
        table[std::size_t(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        table[std::size_t(b)] = static_cast<unsigned char>(b - 'A' + 'a');
    // The Windows-1252 letters above 0x7F.
    fill(table, 0x8A, 0x8A, 's');    // Š
    fill(table, 0x9A, 0x9A, 's');    // š
    fill(table, 0x8E, 0x8E, 'z');    // Ž
    fill(table, 0x9E, 0x9E, 'z');    // ž
    fill(table, 0x9F, 0x9F, 'y');    // Ÿ
    fill(table, 0x8C, 0x8C, '\x9C'); // Œ to œ
    fill(table, 0xC0, 0xC5, 'a');
    fill(table, 0xC6, 0xC6, '\xE6'); // Æ to æ
    fill(table, 0xC7, 0xC7, 'c');
    fill(table, 0xC8, 0xCB, 'e');
    fill(table, 0xCC, 0xCF, 'i');
    fill(table, 0xD0, 0xD0, '\xF0'); // Ð to ð
    fill(table, 0xD1, 0xD1, 'n');
    fill(table, 0xD2, 0xD6, 'o');
    fill(table, 0xD8, 0xD8, '\xF8'); // Ø to ø
    fill(table, 0xD9, 0xDC, 'u');
    fill(table, 0xDD, 0xDD, 'y');
    fill(table, 0xDE, 0xDE, '\xFE'); // Þ to þ
    fill(table, 0xE0, 0xE5, 'a');
    fill(table, 0xE7, 0xE7, 'c');
    fill(table, 0xE8, 0xEB, 'e');
    fill(table, 0xEC, 0xEF, 'i');
    fill(table, 0xF1, 0xF1, 'n');
    fill(table, 0xF2, 0xF6, 'o');
    fill(table, 0xF9, 0xFC, 'u');
    fill(table, 0xFD, 0xFD, 'y');
    fill(table, 0xFF, 0xFF, 'y');
    return table;
}

constexpr Table kTable = makeTable();

} // namespace

unsigned char foldByte(unsigned char byte) {
    return kTable[byte];
}

void appendFolded(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (const char c : text)
        *to++ = static_cast<char>(kTable[static_cast<unsigned char>(c)]);
}

std::optional<std::string> needle(QStringView text) {
    // Decomposed, an accented letter is its plain letter and marks that
    // take no room of their own; those marks go.
    QString plain = text.toString().normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    // Line breaks never stand in a title.
    if (Codepage::firstUnmappable(plain) || plain.contains(u'\n') || plain.contains(u'\r') ||
        plain.contains(QChar(0)))
        return std::nullopt;
    std::string folded;
    appendFolded(folded, Codepage::fromUnicode(plain));
    return folded;
}

} // namespace TitleFold
