#include "Database.h"

#include "app/AppError.h"
#include "app/FileIO.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstring>

namespace Database {

namespace {

// Splits one line into fields at 0xA4. An empty text after the last
// separator gives no field; empty fields between separators are kept.
int splitFields(std::string_view line, std::string_view* fields, int capacity, int& total) {
    int stored = 0;
    total = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = line.find(kFieldSeparator, start);
        const std::string_view piece = line.substr(
            start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (sep == std::string_view::npos && piece.empty())
            break;
        if (stored < capacity)
            fields[stored++] = piece;
        ++total;
        if (sep == std::string_view::npos)
            break;
        start = sep + 1;
    }
    return stored;
}

} // namespace

Parsed parse(std::string_view bytes) {
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
        bytes = bytes.substr(0, std::size_t(static_cast<const char*>(nul) - bytes.data()));

    Parsed parsed;
    parsed.list.reserve(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1,
                        bytes.size());

    int lineNumber = 0;
    std::uint32_t id = 0;
    std::size_t pos = 0;
    const std::size_t n = bytes.size();
    while (pos < n) {
        std::size_t end = pos;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        ++lineNumber;
        pos = end;
        if (pos < n) {
            pos += (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ? 2 : 1;
        }
        if (line.empty())
            continue;

        std::string_view fields[kFieldCount];
        int total = 0;
        const int count = splitFields(line, fields, kFieldCount, total);
        if (total < kFieldCount)
            parsed.incompleteLines.push_back(lineNumber);
        parsed.list.append(++id, fields, count);
    }
    return parsed;
}

std::string serialize(const SeriesList& list) {
    std::size_t size = list.arenaBytes() + std::size_t(list.size()) * 6;
    std::string out;
    out.reserve(size);
    for (int i = 0; i < list.size(); ++i) {
        const SeriesList::Row& row = list.row(i);
        for (int f = 0; f < kFieldCount; ++f) {
            if (f > 0)
                out.push_back(kFieldSeparator);
            out.append(list.field(row, f));
        }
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
    loaded.parsed = parse(*read.bytes);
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
