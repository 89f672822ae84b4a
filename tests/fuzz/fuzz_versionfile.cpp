// The version file: any bytes give lines without line breaks or NUL; every
// step either works or raises the program's error; a file name it accepts
// names a file in the program directory itself.

#include "FuzzSupport.h"
#include "base/AppError.h"
#include "update/UpdateCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UpdateCheck::VersionFile file(
        std::string_view(reinterpret_cast<const char*>(data), size));
    for (const QString& line : file.lines())
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(u'\0')));

    try {
        file.announcesNewerThan(8);
    } catch (const AppError&) {
    }
    try {
        file.question();
    } catch (const AppError&) {
    }
    try {
        const QString name = file.fileName();
        const QString folder = QStringLiteral("/program/");
        FUZZ_CHECK(QDir::cleanPath(folder + name) == folder + name);
        FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\'));
    } catch (const AppError&) {
    }
    return 0;
}
