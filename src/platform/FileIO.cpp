#include "platform/FileIO.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

WriteFunction g_write = nullptr;
ReadFunction g_read = nullptr;

ssize_t doWrite(int fd, const void* buffer, size_t count) {
    return g_write ? g_write(fd, buffer, count) : ::write(fd, buffer, count);
}

ssize_t doRead(int fd, void* buffer, size_t count) {
    return g_read ? g_read(fd, buffer, count) : ::read(fd, buffer, count);
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

void setWriteFunctionForTesting(WriteFunction function) {
    g_write = function;
}

void setReadFunctionForTesting(ReadFunction function) {
    g_read = function;
}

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
        const ssize_t got = doRead(fd, bytes.data() + used, bytes.size() - used);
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

std::optional<WriteFailure> replaceFile(const QString& path, std::string_view data) {
    // A link is followed, so the file it points to is the one replaced.
    QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        info.setFile(info.canonicalFilePath());
    const QByteArray target = nativePath(info.absoluteFilePath());
    QByteArray temp = nativePath(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                 QStringLiteral(".XXXXXX"));

    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return WriteFailure{WriteFailure::Stage::Create, systemReason(errno)};

    // Drops the temporary file (closing it first while it is open).
    auto fail = [&](WriteFailure::Stage stage, int errorNumber) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return WriteFailure{stage, systemReason(errorNumber)};
    };

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones for the user's umask.
    struct stat st {};
    mode_t mode;
    if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = doWrite(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(WriteFailure::Stage::Write, written < 0 ? errno : ENOSPC);
        p += written;
        left -= std::size_t(written);
    }
    if (::fsync(fd) != 0)
        return fail(WriteFailure::Stage::Write, errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(WriteFailure::Stage::Write, errno);
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(WriteFailure::Stage::Create, errno);
    return std::nullopt;
}

} // namespace FileIO
