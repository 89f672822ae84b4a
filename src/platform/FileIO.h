#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QFile;
class QIODevice;

// Whole-file reading and atomic replacement, shared by every file the program
// keeps for the user.
namespace FileIO {

struct ReadResult {
    std::optional<std::string> bytes; // empty when the file could not be read
    QString reason;                   // why, when it could not: mostly the system's reason
};

// Reads all of the file at `path`. With `maxBytes`, only a regular file of at
// most that many bytes is read: a larger one ("It is larger than 64 MB") or
// anything else ("It is a named pipe, not a regular file") is refused before
// its bytes are read.
ReadResult readWholeFile(const QString& path, std::optional<std::size_t> maxBytes = std::nullopt);

// A plain (non-directory) file exists at `path`.
bool isFile(const QString& path);

// Why the file at `path` must not be replaced, following links: nullopt when
// a regular file or nothing stands there. A directory, a device, a named pipe
// or a socket is never replaced by a regular file.
std::optional<QString> replaceRefusal(const QString& path);

struct WriteFailure {
    // Create: the new file could not be made or put in place; Write: its
    // bytes could not be written.
    enum class Stage { Create, Write } stage;
    QString reason; // the system's reason
};

// The error text of a failed replacement of the file at `path`: "Cannot
// create file "<path>". <reason>", or "Stream write error" with the reason
// on a second line.
QString failureMessage(const QString& path, const WriteFailure& failure);

// Writes all of `bytes`, going on after short writes. False when the device
// takes no more; its errorString() then says why.
bool writeAll(QIODevice& device, std::string_view bytes);

// A file replaced atomically, written in pieces: open(), any number of
// write() calls (or writes to device()), then commit(). Until the commit the
// old file stays as it was; a failure, cancel() or destruction without a
// commit leaves it so, with no temporary file behind. A link is followed, so
// the file it points to is replaced and the link stays; only a regular file
// or nothing is replaced (see replaceRefusal). An existing file's
// permissions, and where the system allows its owner, are kept. The bytes
// reach the disk before the file replaces the old one, and the folder's new
// entry reaches it before commit() returns.
//
// The new bytes go into an unnamed file in the target's folder, which gets a
// name only for the instant before it takes the target's place. Where the
// file system has no unnamed files it is a named one from the start. That
// name, "." + the target's name + ".tellavo-tmp-" + six letters or digits,
// is this program's alone; a process killed at the wrong moment can leave
// such a file, and open() removes those of earlier processes from the folder
// (see removeStaleTemporaryFiles).
class AtomicFile {
public:
    explicit AtomicFile(QString path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::optional<WriteFailure> open();
    // The device to write to between open() and commit().
    QIODevice& device();
    std::optional<WriteFailure> write(std::string_view bytes);
    std::optional<WriteFailure> commit();
    void cancel();

private:
    QString m_path;
    QByteArray m_target;        // the file replaced: `m_path` with its links followed
    int m_folder = -1;          // the target's folder
    int m_fd = -1;              // the new file
    QByteArray m_temporaryName; // its name in the folder; empty while it has none
    std::unique_ptr<QFile> m_device;
};

// Writes the new bytes of a file to a device; false when that failed.
using Writer = std::function<bool(QIODevice& device)>;

// Replaces the file at `path` with what `write` writes, atomically (see
// AtomicFile). Returns the failure, if any.
std::optional<WriteFailure> replaceFile(const QString& path, const Writer& write);
std::optional<WriteFailure> replaceFile(const QString& path, std::string_view data);

// Removes, from the folder of the file at `path` (its links followed), the
// temporary files this program left there in earlier runs: files named as
// AtomicFile names them, regular, with one link, owned by this user and
// last changed before this process started. Nothing else is ever removed.
void removeStaleTemporaryFiles(const QString& path);

// For tests: false makes AtomicFile use a named temporary file from the
// start, as on a file system without unnamed files.
void setUnnamedTemporaryFiles(bool allowed);

QString systemReason(int errorNumber);

} // namespace FileIO
