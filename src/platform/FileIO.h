#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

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
    enum class Stage { Create, Write } stage;
    QString reason; // the system's reason
};

// Replaces the file at `path` with `data`: the bytes go to a temporary file
// beside it, which is flushed to disk and then renamed over the old one, so
// the old file is never left half-written. Returns the failure, if any.
std::optional<WriteFailure> replaceFile(const QString& path, std::string_view data);

// Lets tests make the low-level write fail (the function has the signature of
// ::write). Pass nullptr to restore the real one.
using WriteFunction = ssize_t (*)(int fd, const void* buffer, size_t count);
void setWriteFunctionForTesting(WriteFunction function);
// The same for the low-level read (the signature of ::read).
using ReadFunction = ssize_t (*)(int fd, void* buffer, size_t count);
void setReadFunctionForTesting(ReadFunction function);

QString systemReason(int errorNumber);

} // namespace FileIO
