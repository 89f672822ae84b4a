#include "series/Database.h"

#include "base/AppError.h"
#include "platform/FileIO.h"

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

// Yields, in order, the positions of the field separators, CRs and LFs of a
// text. The text is examined in blocks of sixteen bytes, each compared at
// once where the processor allows, and a block's boundaries are kept as a
// bit mask: most fields are a few bytes long, so many boundaries share a
// block.
class Boundaries {
public:
    explicit Boundaries(std::string_view text) : m_text(text), m_mask(maskAt(0)) {}

    // The next boundary, or the text's size once there is none.
    std::size_t pop() {
        while (m_mask == 0) {
            m_base += kBlock;
            if (m_base >= m_text.size())
                return m_text.size();
            m_mask = maskAt(m_base);
        }
        const std::size_t position = m_base + std::size_t(__builtin_ctz(m_mask));
        m_mask &= m_mask - 1;
        return position;
    }

private:
    static constexpr std::size_t kBlock = 16;

    unsigned maskAt(std::size_t base) const {
#ifdef __SSE2__
        if (base + kBlock <= m_text.size()) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_text.data() + base));
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kFieldSeparator)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            return unsigned(_mm_movemask_epi8(hits));
        }
#endif
        unsigned mask = 0;
        const std::size_t end = std::min(base + kBlock, m_text.size());
        for (std::size_t i = base; i < end; ++i) {
            if (isBoundary(m_text[i]))
                mask |= 1u << (i - base);
        }
        return mask;
    }

    std::string_view m_text;
    std::size_t m_base = 0;
    unsigned m_mask;
};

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

    Boundaries boundaries(text);
    int lineNumber = 0;
    std::uint32_t id = 0;
    std::size_t lineStart = 0;
    std::size_t fieldStart = 0;
    int fields = 0;
    std::array<std::uint32_t, kFieldCount> lengths{};
    for (;;) {
        const std::size_t at = boundaries.pop();
        if (at < n && text[at] == kFieldSeparator) {
            if (fields < kFieldCount)
                lengths[std::size_t(fields)] = std::uint32_t(at - fieldStart);
            ++fields;
            fieldStart = at + 1;
            continue;
        }
        // A line ends at `at`. An empty text after the last separator is no
        // field; fields past the fifth are dropped; empty lines carry no row.
        if (at == n && at == lineStart)
            break;
        ++lineNumber;
        if (at > lineStart) {
            if (at > fieldStart || fields == 0) {
                if (fields < kFieldCount)
                    lengths[std::size_t(fields)] = std::uint32_t(at - fieldStart);
                ++fields;
            }
            list.appendInPlace(++id, std::uint32_t(lineStart), lengths);
            if (fields < kFieldCount) {
                parsed.incompleteLines.push_back(lineNumber);
                incompleteRows.push_back(list.size() - 1);
            }
        }
        if (at == n)
            break;
        std::size_t next = at + 1;
        if (text[at] == '\r' && next < n && text[next] == '\n') {
            boundaries.pop(); // the LF of this CR LF
            ++next;
        }
        lineStart = fieldStart = next;
        fields = 0;
        lengths = {};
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

bool write(QIODevice& device, const SeriesList& list) {
    return FileIO::writeAll(device, serialize(list));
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
    loaded.parsed = read(path);
    return loaded;
}

Parsed read(const QString& path) {
    FileIO::ReadResult read = FileIO::readWholeFile(path);
    if (!read.bytes) {
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), read.reason));
    }
    return parseOwned(std::move(*read.bytes));
}

namespace {

[[noreturn]] void throwSaveFailure(const QString& path, const FileIO::WriteFailure& failure) {
    if (failure.stage == FileIO::WriteFailure::Stage::Write)
        throw AppError(QStringLiteral("Stream write error"));
    throw AppError(cannotCreateFileMessage(path, failure.reason));
}

} // namespace

FileBackups::Result save(const QString& path, const SeriesList& list, const QDateTime& time) {
    const std::string bytes = serialize(list);
    FileIO::AtomicFile file(path);
    if (const auto failure = file.open())
        throwSaveFailure(path, *failure);
    if (const auto failure = file.write(bytes))
        throwSaveFailure(path, *failure);
    // The old file is still in place here, for the backup to keep.
    const FileBackups::Result backup = FileBackups::keep(path, bytes, time);
    if (const auto failure = file.commit()) {
        FileBackups::discard(backup);
        throwSaveFailure(path, *failure);
    }
    FileBackups::prune(path);
    return backup;
}

QString incompleteLinesMessage(const std::vector<int>& lines) {
    constexpr std::size_t kShown = 20;
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
        numbers << QString::number(lines[i]);
    QString list = numbers.join(QStringLiteral(", "));
    if (lines.size() > kShown)
        list += QStringLiteral(" and %1 more").arg(lines.size() - kShown);
    return QStringLiteral("Some lines of the database file have fewer than five fields; their "
                          "missing fields were left empty.\nLines: %1")
        .arg(list);
}

QStringList loadNotices(const Parsed& parsed) {
    QStringList notices;
    if (!parsed.incompleteLines.empty())
        notices << incompleteLinesMessage(parsed.incompleteLines);
    return notices;
}

} // namespace Database
