#pragma once

#include "platform/FileBackups.h"
#include "series/SeriesList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// The database file: one line per row, the five fields joined by the byte
// 0xA4, every line ended by CR LF.
namespace Database {

inline constexpr const char* kFileName = "data.tvb";
using ::kFieldSeparator;

struct Parsed {
    SeriesList list;
    std::vector<int> incompleteLines; // 1-based numbers of lines with fewer than five fields
    int nulLine = 0; // the 1-based line holding a NUL byte, where reading stopped; 0 for none
};

// CR LF, a lone CR and a lone LF each end a line; a NUL byte ends the text;
// empty lines are skipped; fields past the fifth are dropped. A missing
// season or episode becomes "00", a missing downloaded/subtitled "00/00"
// and a missing rank stays empty; an empty rank after the fourth separator,
// as the program writes a row without a rank, is no missing field. Ids are
// given by row position.
Parsed parse(std::string_view bytes);
// The same, keeping `bytes` as the list's storage instead of copying it.
Parsed parseOwned(std::string bytes);

std::string serialize(const SeriesList& list);
// Writes the rows in the file's layout with one write; false when the device
// refuses them (its errorString() says why).
bool write(QIODevice& device, const SeriesList& list);

enum class LoadOutcome { Loaded, Created };

struct Loaded {
    LoadOutcome outcome = LoadOutcome::Loaded;
    Parsed parsed;
};

// Reads the file, or creates it empty when no file is there (creation
// failures are not reported: the list is simply empty). Saves killed in
// earlier runs may have left temporary files beside it: they go first. Throws AppError
// "Cannot open file "<path>". <reason>" when it exists but cannot be read.
Loaded load(const QString& path);
// Reads a file that exists (a backup), throwing as load does.
Parsed read(const QString& path);

// Replaces the file atomically with the rows, keeping the file it replaces
// as a backup named by `time` (see FileBackups; the newest kKept are kept),
// and returns what became of the backup: one that cannot be made does not
// stop the save. Throws AppError "Cannot create file "<path>". <reason>" or
// "Stream write error"; the old file then stays as it was, with no new
// backup.
FileBackups::Result save(const QString& path, const SeriesList& list,
                         const QDateTime& time = QDateTime::currentDateTime());

// The message listing the lines that were incomplete.
QString incompleteLinesMessage(const std::vector<int>& lines);
// What the user is told after reading a file: the notices, none when it read
// cleanly.
QStringList loadNotices(const Parsed& parsed);

} // namespace Database
