#include "platform/FileBackups.h"

#include "platform/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileBackups {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd'T'HH-mm-ss");
// More backups in one second than this are not worth a name.
constexpr int kMaxSequence = 1000;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// "data" and ".tvb" of "…/data.tvb".
struct NameParts {
    QString base;
    QString extension; // with its dot; empty when the name has none
};

NameParts nameParts(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return {info.completeBaseName(), suffix.isEmpty() ? QString() : u'.' + suffix};
}

QString backupName(const NameParts& parts, const QString& stamp, int sequence) {
    QString name = parts.base + u'-' + stamp;
    if (sequence > 1)
        name += u'-' + QString::number(sequence);
    return name + parts.extension;
}

// The file's bytes equal `bytes`; false when it cannot be read.
bool holds(const QString& path, std::string_view bytes) {
    const FileIO::ReadResult read = FileIO::readWholeFile(path);
    return read.bytes && *read.bytes == bytes;
}

} // namespace

QString folderOf(const QString& path) {
    return path + QStringLiteral(".backups");
}

std::vector<Backup> list(const QString& path) {
    const NameParts parts = nameParts(path);
    const QRegularExpression pattern(
        QStringLiteral("^%1-(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)(?:-(\\d+))?%2$")
            .arg(QRegularExpression::escape(parts.base),
                 QRegularExpression::escape(parts.extension)));
    const QDir folder(folderOf(path));
    std::vector<std::pair<QString, Backup>> found; // with the stamp, for ordering
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        Backup backup;
        backup.path = folder.filePath(name);
        backup.time = QDateTime::fromString(match.captured(1), kStampFormat);
        backup.sequence = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
        if (!backup.time.isValid() || backup.sequence < 1)
            continue;
        found.emplace_back(match.captured(1), backup);
    }
    // The stamps have a fixed width, so their text order is their time
    // order, also where local time went back an hour.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second.sequence > b.second.sequence;
    });
    std::vector<Backup> backups;
    backups.reserve(found.size());
    for (auto& [stamp, backup] : found)
        backups.push_back(std::move(backup));
    return backups;
}

Result keep(const QString& path, std::string_view newBytes, const QDateTime& time) {
    Result result;
    struct stat st {};
    const QByteArray source = nativePath(path);
    if (::stat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return result;
    if (std::size_t(st.st_size) == newBytes.size() && holds(path, newBytes))
        return result;

    result.outcome = Result::Outcome::Skipped;
    const QString folder = folderOf(path);
    if (::mkdir(nativePath(folder).constData(), 0777) != 0 && errno != EEXIST) {
        result.reason = FileIO::systemReason(errno);
        return result;
    }
    if (!QFileInfo(folder).isDir()) {
        result.reason = FileIO::systemReason(ENOTDIR);
        return result;
    }

    const NameParts parts = nameParts(path);
    const QString stamp = time.toString(kStampFormat);
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const QString target = QDir(folder).filePath(backupName(parts, stamp, sequence));
        // A link names the same bytes as the old file, which the rename of
        // the new file leaves alone; the link to a link's file is made.
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, nativePath(target).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            result = {Result::Outcome::Made, target, {}};
            return result;
        }
        if (errno == EEXIST)
            continue;
        // No link here: the bytes are copied, into a file that appears whole
        // or not at all.
        const FileIO::ReadResult read = FileIO::readWholeFile(path);
        if (!read.bytes) {
            result.reason = read.reason;
            return result;
        }
        if (const auto failure = FileIO::replaceFile(target, *read.bytes)) {
            result.reason = failure->reason;
            return result;
        }
        result = {Result::Outcome::Made, target, {}};
        return result;
    }
    result.reason = FileIO::systemReason(EEXIST);
    return result;
}

void discard(const Result& result) {
    if (result.outcome == Result::Outcome::Made)
        QFile::remove(result.backup);
}

void prune(const QString& path, int kept) {
    const std::vector<Backup> backups = list(path);
    for (std::size_t i = std::size_t(std::max(kept, 0)); i < backups.size(); ++i)
        QFile::remove(backups[i].path);
}

} // namespace FileBackups
