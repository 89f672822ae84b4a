#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class IntegerForm { Decimal, DecimalOrHex };

// Reads a signed 32-bit integer: leading blanks, an optional sign, then
// decimal digits within the signed 32-bit range or (with DecimalOrHex) a
// hexadecimal number led by "$", "x", "X", "0x" or "0X" of at most eight
// significant digits, taken as 32 bits. Nothing may follow the digits.
std::optional<std::int32_t> parseInt32(QStringView text, IntegerForm form);
// The same for a text in the code page's bytes.
std::optional<std::int32_t> parseInt32(std::string_view text, IntegerForm form);

// As parseInt32, but throws AppError("'text' is not a valid integer value").
std::int32_t strToInt(QStringView text, IntegerForm form = IntegerForm::Decimal);
std::int32_t strToInt(std::string_view text, IntegerForm form = IntegerForm::Decimal);

// "00".."09", "10", ..., "100": a whole number with a leading zero below 10.
QString twoDigit(long long n);
void appendTwoDigit(std::string& out, long long n);
// Room for the two-digit text of any long long.
using TwoDigitBuffer = std::array<char, 24>;
// The two-digit text written into `buffer`, for callers that must not
// allocate (the sort's compare).
std::string_view twoDigit(long long n, TwoDigitBuffer& buffer);
