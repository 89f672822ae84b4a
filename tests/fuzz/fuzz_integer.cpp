// Integer reading: the byte and text forms agree; a decimal value's own text
// reads back; a plain run of decimal digits (with a sign) reads as its value
// when that fits 32 bits and is refused when it does not.

#include "FuzzSupport.h"
#include "base/Codepage.h"
#include "base/NumberText.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// The value of an optional sign and decimal digits, nullopt for other text,
// and nothing at all (an empty optional inside) when out of range.
std::optional<std::optional<std::int32_t>> plainDecimal(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::string signedDigits(negative ? "-" : "");
    signedDigits += digits;
    long long value = 0;
    const auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::optional<std::int32_t>();
    return std::optional<std::int32_t>(std::int32_t(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = Codepage::toUnicode(bytes);
    for (const IntegerForm form : {IntegerForm::Decimal, IntegerForm::DecimalOrHex}) {
        const std::optional<std::int32_t> value = parseInt32(bytes, form);
        FUZZ_CHECK(parseInt32(QStringView(text), form) == value);
        if (value)
            FUZZ_CHECK(parseInt32(QString::number(*value), IntegerForm::Decimal) == value);
        if (const auto plain = plainDecimal(bytes))
            FUZZ_CHECK(value == *plain);
    }
    return 0;
}
