#pragma once

#include <QStringView>
#include <string_view>

// Texts compared the way profile-file and colour names are: letter case
// counts only for the ASCII letters A-Z and a-z, whatever the locale.
namespace AsciiText {

constexpr char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// A text's unit as a number: a QChar's code, or a byte's value 0..255.
inline char16_t unit(char c) {
    return static_cast<unsigned char>(c);
}

inline char16_t unit(QChar c) {
    return c.unicode();
}

// True when `a` and `b` have the same units, ignoring the case of ASCII
// letters. Either may be a QStringView or a std::string_view: bytes count as
// their values, so this suits names made of ASCII letters.
template <class A, class B> bool equalIgnoringCase(A a, B b) {
    if (qsizetype(a.size()) != qsizetype(b.size()))
        return false;
    for (decltype(a.size()) i = 0; i < a.size(); ++i) {
        if (lower(unit(a[i])) != lower(unit(b[decltype(b.size())(i)])))
            return false;
    }
    return true;
}

} // namespace AsciiText
