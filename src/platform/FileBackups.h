#pragma once

#include <QDateTime>
#include <QString>
#include <string_view>
#include <vector>

// Dated copies of a file that is about to be replaced, kept in a folder
// beside it: "data.tvb" is kept as "data.tvb.backups/data-2026-12-12T17-05-09.tvb"
// (local time; a second backup within the same second gets "-2", "-3", ...
// before the extension). A backup is made as a hard link of the old file,
// which costs no copy, before the new file takes its name; where links are
// refused (another file system, one without links) the old bytes are copied
// instead.
namespace FileBackups {

// The newest backups kept.
inline constexpr int kKept = 20;

// "<path>.backups".
QString folderOf(const QString& path);

struct Backup {
    QString path;
    QDateTime time;   // when it was made, from its name
    int sequence = 1; // 2, 3, ... for later backups in the same second
};

// The backups of the file at `path`, newest first. Files in the folder that
// are not named as backups are left out.
std::vector<Backup> list(const QString& path);

struct Result {
    enum class Outcome {
        Made,      // `backup` holds the old file
        NotNeeded, // no old file, an empty one, or one with the new bytes already
        Skipped    // it could not be made: `reason` says why
    } outcome = Outcome::NotNeeded;
    QString backup;
    QString reason;
};

// Keeps the file at `path` (following a link to the file it names) as a
// backup named by `time`, unless it is missing, empty or holds `newBytes`
// already. Never throws: a backup that cannot be made is Skipped.
Result keep(const QString& path, std::string_view newBytes, const QDateTime& time);

// Removes a backup that keep() made, when the replacement it was made for
// did not happen after all.
void discard(const Result& result);

// Removes all but the newest `kept` backups of the file at `path`. Files
// that cannot be removed stay.
void prune(const QString& path, int kept = kKept);

} // namespace FileBackups
