/*
 * Reads and writes whole numbers as text. The parse template serves both the QStringView and the
 * code-page string_view overloads by treating each unit as a number. strToInt turns a failed parse
 * into an AppError, converting bytes to Unicode for the message. The twoDigit forms all go through
 * the one that writes into a caller's fixed buffer.
 */
#include "base/NumberText.h"

#include "base/AppError.h"
#include "base/AsciiText.h"
#include "base/Codepage.h"

#include <charconv>

namespace {

int hexDigit(char16_t u) {
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

template <class Text> std::optional<std::int32_t> parse(Text text, IntegerForm form) {
    using Size = decltype(text.size());
    Size i = 0;
    const Size n = text.size();
    // Digits, signs and prefixes are ASCII, in the code page's bytes too.
    const auto at = [&text](Size k) { return AsciiText::unit(text[k]); };
    // Only spaces and tabs are skipped, and only in front; a trailing blank makes the parse fail.
    while (i < n && (at(i) == u' ' || at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == u'-' || at(i) == u'+')) {
        negative = at(i) == u'-';
        ++i;
    }

    bool hex = false;
    // "$1F", "x1F" and "0x1F" all read as hex; a lone "0" has no 'x' after it and stays decimal.
    if (form == IntegerForm::DecimalOrHex && i < n) {
        if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
            hex = true;
            ++i;
        } else if (at(i) == u'0' && i + 1 < n && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
            hex = true;
            i += 2;
        }
    }
    // An empty text, or one that stops after blanks, a sign or a hex prefix, is no number.
    if (i >= n)
        return std::nullopt;

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(at(i));
            if (d < 0)
                return std::nullopt;
            // Leading zeros are not counted, so "$000000001" is accepted; eight significant digits
            // fit the 32-bit value exactly.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = (value << 4) | std::uint32_t(d);
        }
        // Negation wraps modulo 2^32, so "-$1" and "$FFFFFFFF" both read as -1.
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    std::int64_t value = 0;
    // The limit lets "-2147483648" through but refuses "2147483648"; checking after each digit
    // keeps value far inside 64 bits.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < n; ++i) {
        const char16_t u = at(i);
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::optional<std::int32_t> parseInt32(QStringView text, IntegerForm form) {
    return parse(text, form);
}

std::optional<std::int32_t> parseInt32(std::string_view text, IntegerForm form) {
    return parse(text, form);
}

std::int32_t strToInt(QStringView text, IntegerForm form) {
    if (const auto value = parseInt32(text, form))
        return *value;
    throw AppError(invalidIntegerMessage(text.toString()));
}

std::int32_t strToInt(std::string_view text, IntegerForm form) {
    if (const auto value = parseInt32(text, form))
        return *value;
    throw AppError(invalidIntegerMessage(Codepage::toUnicode(text)));
}

std::string_view twoDigit(long long n, TwoDigitBuffer& buffer) {
    char* end = buffer.data();
    // Only 0 to 9 get the leading zero: -5 stays "-5" and 123 stays "123".
    if (n >= 0 && n < 10)
        *end++ = '0';
    end = std::to_chars(end, buffer.data() + buffer.size(), n).ptr;
    return std::string_view(buffer.data(), std::size_t(end - buffer.data()));
}

QString twoDigit(long long n) {
    TwoDigitBuffer buffer;
    const std::string_view text = twoDigit(n, buffer);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void appendTwoDigit(std::string& out, long long n) {
    TwoDigitBuffer buffer;
    out.append(twoDigit(n, buffer));
}
