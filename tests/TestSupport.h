#pragma once

// Helpers shared by the test programs: file bytes in and out, database
// lines, and guards that make the low-level reads or writes fail.

#include "platform/FileIO.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>

namespace TestSupport {

// The file's bytes, or "<unreadable>" so that a missing file never passes
// for an empty one.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry of a directory, hidden ones included, sorted by name.
inline QStringList directoryEntries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One database line: the fields joined by 0xA4, ended by CR LF.
inline QByteArray dbLine(const QByteArrayList& fields) {
    return fields.join('\xA4') + "\r\n";
}

// While one lives, every low-level write fails as on a full disk.
class FailingWrites {
public:
    FailingWrites() { FileIO::setWriteFunctionForTesting(&fail); }
    ~FailingWrites() { FileIO::setWriteFunctionForTesting(nullptr); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static ssize_t fail(int, const void*, size_t) {
        errno = ENOSPC;
        return -1;
    }
};

// While one lives, every low-level read fails with an I/O error.
class FailingReads {
public:
    FailingReads() { FileIO::setReadFunctionForTesting(&fail); }
    ~FailingReads() { FileIO::setReadFunctionForTesting(nullptr); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

private:
    static ssize_t fail(int, void*, size_t) {
        errno = EIO;
        return -1;
    }
};

} // namespace TestSupport
