/*
 * Maps each byte to one UTF-16 unit and back. Bytes below 0x80 and from 0xA0 upward keep their
 * value, and 0x80 to 0x9F go through kHighControls. encodeChar inverts that mapping, and
 * firstUnmappable and fromUnicode both rest on it.
 */
#include "base/Codepage.h"

#include <array>

namespace {

// Unicode of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte, or -1 when no byte maps to u; the 32-entry table is searched linearly.
int encodeChar(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

namespace Codepage {

QString toUnicode(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    // Writing straight into the uninitialised buffer works because every byte yields exactly one
    // unit, so the sizes match.
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return text;
}

std::optional<QString> firstUnmappable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Surrogate halves never map, so a pair is caught at its high half and returned whole.
        if (encodeChar(text[i].unicode()) >= 0)
            continue;
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return std::nullopt;
}

std::string fromUnicode(QStringView text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        const int b = encodeChar(c.unicode());
        bytes.push_back(b < 0 ? '?' : char(b));
    }
    return bytes;
}

} // namespace Codepage
