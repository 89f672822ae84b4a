#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The 8-bit code page (Windows-1252) of every file the program reads or
// writes. Texts cross between it and QString here and nowhere else. The five
// byte values the code page leaves undefined map to the C1 control character
// of the same number, so every byte sequence survives a round trip.
namespace Codepage {

QString toUnicode(std::string_view bytes);

// The first character of `text` that the code page cannot hold, if any (both
// halves of a surrogate pair).
std::optional<QString> firstUnmappable(QStringView text);

// Encodes `text`; a character the code page cannot hold becomes '?'.
std::string fromUnicode(QStringView text);

} // namespace Codepage
