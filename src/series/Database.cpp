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

// The 1-based line on which `offset` lies.
int lineAt(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// What a field missing from a short line is given.
std::string_view missingFieldText(int field) {
    switch (field) {
    case SeasonField:
    case EpisodeField:
        return "00";
    case DownSubField:
        return "00/00";
    default:
        return {};
    }
}

} // namespace

Parsed parse(std::string_view bytes) {
    return parseOwned(std::string(bytes));
}

Parsed parseOwned(std::string bytes) {
    Parsed parsed;
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        const std::size_t at = std::size_t(static_cast<const char*>(nul) - bytes.data());
        parsed.nulLine = lineAt(bytes, at);
        bytes.resize(at);
    }

    SeriesList& list = parsed.list;
    list.adoptArena(std::move(bytes));
    // The arena is not changed while it is scanned: incomplete rows are
    // copied out only afterwards.
    const std::string_view text = list.arena();
    const std::size_t n = text.size();
    struct IncompleteRow {
        int row;
        int fields; // the fields the line had
    };
    std::vector<IncompleteRow> incompleteRows;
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
            const bool endsInSeparator = fields > 0 && at == fieldStart;
            if (!endsInSeparator) {
                if (fields < kFieldCount)
                    lengths[std::size_t(fields)] = std::uint32_t(at - fieldStart);
                ++fields;
            }
            list.appendInPlace(++id, std::uint32_t(lineStart), lengths);
            // Four fields and a separator: the rank is there, and empty.
            const bool complete =
                fields >= kFieldCount || (fields == kFieldCount - 1 && endsInSeparator);
            if (!complete) {
                parsed.incompleteLines.push_back(lineNumber);
                incompleteRows.push_back({list.size() - 1, fields});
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
    for (const IncompleteRow& incomplete : incompleteRows) {
        SeriesRecord record = list.record(incomplete.row);
        for (int f = incomplete.fields; f < kFieldCount; ++f)
            record[std::size_t(f)] = missingFieldText(f);
        list.completeRow(incomplete.row, record);
    }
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
    FileIO::removeStaleTemporaryFiles(path);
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
        throw AppError(cannotOpenFileMessage(path, read.reason));
    }
    return parseOwned(std::move(*read.bytes));
}

namespace {

[[noreturn]] void throwSaveFailure(const QString& path, const FileIO::WriteFailure& failure) {
    throw AppError(FileIO::failureMessage(path, failure));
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
    return QStringLiteral("Some lines of the database file have fewer than five fields; a "
                          "missing season or episode was set to \"00\", a missing "
                          "downloaded/subtitled to \"00/00\", and a missing rank left empty.\n"
                          "Lines: %1")
        .arg(list);
}

QStringList loadNotices(const Parsed& parsed) {
    QStringList notices;
    if (parsed.nulLine > 0)
        notices << QStringLiteral("The database file holds a NUL byte at line %1; the lines after "
                                  "it were not read.")
                       .arg(parsed.nulLine);
    if (!parsed.incompleteLines.empty())
        notices << incompleteLinesMessage(parsed.incompleteLines);
    return notices;
}

} // namespace Database
