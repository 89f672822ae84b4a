#include "Database.h"

#include "app/AppError.h"
#include "app/FileIO.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Database {

namespace {

bool isBoundary(char c) {
    return c == kFieldSeparator || c == '\r' || c == '\n';
}

// The position of the first field separator, CR or LF at or after `from`,
// or the text's size when there is none. Sixteen bytes are compared at a
// time where the processor allows: most fields are short, and a library
// call per field would cost more than the search.
std::size_t nextBoundary(std::string_view text, std::size_t from) {
    const std::size_t n = text.size();
#ifdef __SSE2__
    const __m128i separator = _mm_set1_epi8(kFieldSeparator);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (from + 16 <= n) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, separator),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (const int mask = _mm_movemask_epi8(hits))
            return from + std::size_t(__builtin_ctz(unsigned(mask)));
        from += 16;
    }
#endif
    while (from < n && !isBoundary(text[from]))
        ++from;
    return from;
}

} // namespace

Parsed parse(std::string_view bytes) {
    return parseOwned(std::string(bytes));
}

Parsed parseOwned(std::string bytes) {
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
        bytes.resize(std::size_t(static_cast<const char*>(nul) - bytes.data()));

    Parsed parsed;
    SeriesList& list = parsed.list;
    list.adoptArena(std::move(bytes));
    // The arena is not changed while it is scanned: incomplete rows are
    // copied out only afterwards.
    const std::string_view text = list.arena();
    const std::size_t n = text.size();
    std::vector<int> incompleteRows;
    // A first guess at the number of rows; the list grows past it if need be.
    list.reserve(n / 32 + 1, 0);

    int lineNumber = 0;
    std::uint32_t id = 0;
    std::size_t pos = 0;
    while (pos < n) {
        // The fields and the end of one line. An empty text after the last
        // separator is no field; fields past the fifth are dropped.
        const std::size_t begin = pos;
        std::array<std::uint32_t, kFieldCount> lengths{};
        int fields = 0;
        std::size_t fieldStart = pos;
        for (;;) {
            pos = nextBoundary(text, pos);
            if (pos == n || text[pos] != kFieldSeparator)
                break;
            if (fields < kFieldCount)
                lengths[std::size_t(fields)] = std::uint32_t(pos - fieldStart);
            ++fields;
            fieldStart = ++pos;
        }
        const std::size_t end = pos;
        if (end > fieldStart || fields == 0) {
            if (fields < kFieldCount)
                lengths[std::size_t(fields)] = std::uint32_t(end - fieldStart);
            ++fields;
        }
        ++lineNumber;
        if (pos < n)
            pos += (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ? 2 : 1;
        if (end == begin)
            continue; // empty lines carry no row

        list.appendInPlace(++id, std::uint32_t(begin), lengths);
        if (fields < kFieldCount) {
            parsed.incompleteLines.push_back(lineNumber);
            incompleteRows.push_back(list.size() - 1);
        }
    }
    for (const int row : incompleteRows)
        list.completeRow(row);
    return parsed;
}

std::string serialize(const SeriesList& list) {
    std::string out;
    out.reserve(list.arenaBytes() + std::size_t(list.size()) * 2);
    for (int i = 0; i < list.size(); ++i) {
        out.append(list.joinedFields(list.row(i)));
        out.append("\r\n", 2);
    }
    return out;
}

Loaded load(const QString& path) {
    Loaded loaded;
    if (!FileIO::isFile(path)) {
        loaded.outcome = LoadOutcome::Created;
        QFile file(path);
        if (!QFileInfo::exists(path) && file.open(QIODevice::WriteOnly))
            file.close();
        return loaded;
    }
    FileIO::ReadResult read = FileIO::readWholeFile(path);
    if (!read.bytes) {
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), read.reason));
    }
    loaded.parsed = parseOwned(std::move(*read.bytes));
    return loaded;
}

void save(const QString& path, const SeriesList& list) {
    const std::string bytes = serialize(list);
    if (const auto failure = FileIO::replaceFile(path, bytes)) {
        if (failure->stage == FileIO::WriteFailure::Stage::Write)
            throw AppError(QStringLiteral("Stream write error"));
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), failure->reason));
    }
}

QString incompleteLinesMessage(const std::vector<int>& lines) {
    QStringList numbers;
    for (const int line : lines)
        numbers << QString::number(line);
    return QStringLiteral("Some lines of the database file have fewer than five fields; their "
                          "missing fields were left empty.\nLines: %1")
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace Database
