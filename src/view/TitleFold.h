#pragma once

#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

// Titles as the quick filter compares them: letter case and accents
// ignored. Titles are code-page bytes, so folding one is a table look-up per
// byte: a capital letter becomes its small letter and an accented letter its
// plain one ("É" and "é" become "e", "Š" becomes "s"); letters of their own
// such as "ø", "æ" or "ß" stay themselves, in small letters.
namespace TitleFold {

unsigned char foldByte(unsigned char byte);

// Appends the folded bytes of `text` to `out`.
void appendFolded(std::string& out, std::string_view text);

// The folded code-page bytes to look for when the user types `text`. Typed
// accents go, as in the titles, also those of letters the code page lacks
// ("ő" looks for "o"). nullopt when the text holds a character no title can
// hold, so that nothing matches.
std::optional<std::string> needle(QStringView text);

} // namespace TitleFold
