#include "platform/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool isFile(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

ReadResult readWholeFile(const QString& path) {
    ReadResult result;
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.reason = systemReason(errno);
        return result;
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // One byte more than the size, so the end shows without growing.
    std::string bytes(sized ? std::size_t(st.st_size) + 1 : 65536, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.reason = systemReason(errno);
            ::close(fd);
            return result;
        }
        if (got == 0)
            break;
        used += std::size_t(got);
    }
    ::close(fd);
    bytes.resize(used);
    result.bytes = std::move(bytes);
    return result;
}

bool writeAll(QIODevice& device, std::string_view bytes) {
    while (!bytes.empty()) {
        const qint64 written = device.write(bytes.data(), qint64(bytes.size()));
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

AtomicFile::AtomicFile(QString path) : m_path(std::move(path)) {}

// An uncommitted QSaveFile discards its bytes when destroyed.
AtomicFile::~AtomicFile() = default;

std::optional<WriteFailure> AtomicFile::open() {
    cancel();
    // Where QSaveFile would explain in words of its own, give the system's
    // reason, as for every other failure.
    const QFileInfo existing(m_path);
    if (existing.isDir())
        return WriteFailure{WriteFailure::Stage::Create, systemReason(EISDIR)};
    if (existing.exists() && !existing.isWritable())
        return WriteFailure{WriteFailure::Stage::Create, systemReason(EACCES)};

    m_file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered, so that a write that fails says so at once: a failure of
    // the flush inside QSaveFile::commit() would go unreported.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const WriteFailure failure{WriteFailure::Stage::Create, m_file->errorString()};
        m_file.reset();
        return failure;
    }
    return std::nullopt;
}

QIODevice& AtomicFile::device() {
    Q_ASSERT(m_file);
    return *m_file;
}

std::optional<WriteFailure> AtomicFile::write(std::string_view bytes) {
    if (!m_file)
        return WriteFailure{WriteFailure::Stage::Write, systemReason(EBADF)};
    if (!writeAll(*m_file, bytes)) {
        const WriteFailure failure{WriteFailure::Stage::Write, m_file->errorString()};
        cancel();
        return failure;
    }
    return std::nullopt;
}

std::optional<WriteFailure> AtomicFile::commit() {
    if (!m_file)
        return WriteFailure{WriteFailure::Stage::Write, systemReason(EBADF)};
    std::optional<WriteFailure> failure;
    // A write to device() whose failure its writer did not report.
    if (m_file->error() != QFileDevice::NoError)
        failure = WriteFailure{WriteFailure::Stage::Write, m_file->errorString()};
    // QSaveFile syncs too, but does not report a failure: the bytes must be
    // on the disk before the file takes the old one's place.
    else if (::fdatasync(m_file->handle()) != 0)
        failure = WriteFailure{WriteFailure::Stage::Write, systemReason(errno)};
    else if (!m_file->commit())
        failure = WriteFailure{WriteFailure::Stage::Create, m_file->errorString()};
    m_file.reset();
    return failure;
}

void AtomicFile::cancel() {
    m_file.reset();
}

std::optional<WriteFailure> replaceFile(const QString& path, const Writer& write) {
    AtomicFile file(path);
    if (auto failure = file.open())
        return failure;
    if (!write(file.device()))
        return WriteFailure{WriteFailure::Stage::Write, file.device().errorString()};
    return file.commit();
}

std::optional<WriteFailure> replaceFile(const QString& path, std::string_view data) {
    return replaceFile(path, [data](QIODevice& device) { return writeAll(device, data); });
}

} // namespace FileIO
