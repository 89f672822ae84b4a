#pragma once

// Helpers shared by the fuzz targets: a scratch folder for the parsers that
// read files, and a check that stops the run when a property fails.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace FuzzSupport {

// A folder of this process's own, on the memory file system where there is
// one (files are written for every input); removed at exit.
inline QString scratchFile(const QString& name) {
    static const QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm")
                                           : QDir::tempPath()) +
                                      QStringLiteral("/tellavo-fuzz-XXXXXX"));
    if (!folder.isValid()) {
        std::fputs("no scratch folder\n", stderr);
        std::abort();
    }
    return folder.filePath(name);
}

inline void writeBytes(const QString& path, std::string_view bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

[[noreturn]] inline void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "property failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

} // namespace FuzzSupport

// Aborts, so that libFuzzer keeps the input, when `condition` is false.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzSupport::fail(#condition, __FILE__, __LINE__);                                     \
    } while (false)
