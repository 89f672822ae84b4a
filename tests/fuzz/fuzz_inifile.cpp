// The profile-file layer: any file loads; a write changes only the line of
// its key (or adds the key, or the section and the key) and every other line
// keeps its bytes; what was written reads back, from memory and from the
// written file; a refused write changes nothing.
//
// Input: the section, the key and the value, each ended by a backslash and
// one more character (FuzzedDataProvider's strings, in the code page), then
// the file's bytes.

#include "FuzzSupport.h"
#include "base/AppError.h"
#include "base/Codepage.h"
#include "platform/IniFile.h"

#include <QBuffer>
#include <QByteArrayList>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr qsizetype kMaxValueLength = 2047;

// The lines of what the layer writes (each ended by CR LF), without the
// UTF-8 mark.
QByteArrayList linesOf(const IniFile& ini) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(ini.write(buffer));
    QByteArray bytes = buffer.data();
    if (bytes.startsWith(kUtf8Bom.data()))
        bytes.remove(0, qsizetype(kUtf8Bom.size()));
    QByteArrayList lines = bytes.split('\n');
    FUZZ_CHECK(lines.takeLast().isEmpty());
    for (QByteArray& line : lines) {
        FUZZ_CHECK(line.endsWith('\r'));
        line.chop(1);
    }
    return lines;
}

// The file's lines as they stand, whatever ends them.
QByteArrayList fileLines(std::string_view file) {
    QByteArray bytes(file.data(), qsizetype(file.size()));
    if (bytes.startsWith(kUtf8Bom.data()))
        bytes.remove(0, qsizetype(kUtf8Bom.size()));
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QByteArrayList lines = bytes.split('\n');
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// `after` is `before` with one line replaced, one line inserted, or two
// lines (a section and its key) added at the end.
bool onlyOneKeyChanged(const QByteArrayList& before, const QByteArrayList& after) {
    if (after.size() == before.size()) {
        int changed = 0;
        for (qsizetype i = 0; i < after.size(); ++i)
            changed += after[i] != before[i] ? 1 : 0;
        return changed <= 1;
    }
    if (after.size() == before.size() + 1) {
        qsizetype i = 0;
        while (i < before.size() && after[i] == before[i])
            ++i;
        return after.mid(i + 1) == before.mid(i);
    }
    return after.size() == before.size() + 2 && after.mid(0, before.size()) == before;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const QString section = Codepage::toUnicode(provider.ConsumeRandomLengthString(64));
    const QString key = Codepage::toUnicode(provider.ConsumeRandomLengthString(64));
    const QString value = Codepage::toUnicode(provider.ConsumeRandomLengthString(4000));
    const std::string file = provider.ConsumeRemainingBytesAsString();
    const QString path = FuzzSupport::scratchFile(QStringLiteral("fuzz.ini"));
    FuzzSupport::writeBytes(path, file);

    IniFile ini(path);
    const QByteArrayList before = linesOf(ini);
    const bool utf16 = file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF");
    if (!utf16)
        FUZZ_CHECK(before == fileLines(file));

    try {
        ini.writeString(section, key, value);
    } catch (const AppError&) {
        FUZZ_CHECK(linesOf(ini) == before);
        return 0;
    }
    FUZZ_CHECK(onlyOneKeyChanged(before, linesOf(ini)));
    const QString expected = value.left(kMaxValueLength);
    FUZZ_CHECK(ini.readString(section, key) == expected);

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    FUZZ_CHECK(ini.write(written));
    FuzzSupport::writeBytes(
        path, std::string_view(written.data().constData(), std::size_t(written.data().size())));
    FUZZ_CHECK(IniFile(path).readString(section, key) == expected);
    return 0;
}
