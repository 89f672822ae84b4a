// Colour texts: any text is a colour or the conversion error; a colour's
// text reads back as the same colour.

#include "FuzzSupport.h"
#include "base/AppError.h"
#include "base/Codepage.h"
#include "settings/ColorText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        Codepage::toUnicode(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<ColorValue> color = tryTextToColor(text);
    if (color) {
        FUZZ_CHECK(textToColor(text) == *color);
        const QString written = colorToText(*color);
        FUZZ_CHECK(!written.isEmpty());
        FUZZ_CHECK(tryTextToColor(written) == color);
        return 0;
    }
    try {
        textToColor(text);
        FUZZ_CHECK(!"textToColor took what tryTextToColor refused");
    } catch (const AppError& e) {
        FUZZ_CHECK(e.message() == invalidIntegerMessage(text));
    }
    return 0;
}
