#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QIODevice;
class QSaveFile;

// Whole-file reading and atomic replacement, shared by every file the program
// keeps for the user.
namespace FileIO {

struct ReadResult {
    std::optional<std::string> bytes; // empty when the file could not be read
    QString reason;                   // the system's reason when it could not
};

ReadResult readWholeFile(const QString& path);

// A plain (non-directory) file exists at `path`.
bool isFile(const QString& path);

struct WriteFailure {
    // Create: the new file could not be made or put in place; Write: its
    // bytes could not be written.
    enum class Stage { Create, Write } stage;
    QString reason; // the system's reason
};

// Writes all of `bytes`, going on after short writes. False when the device
// takes no more; its errorString() then says why.
bool writeAll(QIODevice& device, std::string_view bytes);

// A file replaced atomically, written in pieces: open(), any number of
// write() calls (or writes to device()), then commit(). Until the commit the
// old file stays as it was; a failure, cancel() or destruction without a
// commit leaves it so, with no temporary file behind. A link is followed, so
// the file it points to is replaced and the link stays; an existing file's
// permissions are kept. The bytes reach the disk before the file replaces
// the old one.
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
    std::unique_ptr<QSaveFile> m_file;
};

// Writes the new bytes of a file to a device; false when that failed.
using Writer = std::function<bool(QIODevice& device)>;

// Replaces the file at `path` with what `write` writes, atomically (see
// AtomicFile). Returns the failure, if any.
std::optional<WriteFailure> replaceFile(const QString& path, const Writer& write);
std::optional<WriteFailure> replaceFile(const QString& path, std::string_view data);

QString systemReason(int errorNumber);

} // namespace FileIO
