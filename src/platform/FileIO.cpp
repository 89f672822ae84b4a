#include "platform/FileIO.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

// Links followed before the chain counts as a loop, as the system does.
constexpr int kMaxLinks = 40;
// Random names tried before giving up on finding a free one.
constexpr int kNameAttempts = 100;
constexpr std::string_view kTemporaryMark = ".tellavo-tmp-";
constexpr int kRandomLetters = 6;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool unnamedTemporaryFiles = true;

// On the coarse clock that stamps files, so a file made after the start
// never looks older than it.
timespec coarseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}
const timespec processStart = coarseNow();

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// `path` with its links followed to the file they lead to, which may not
// exist yet; a chain too long to follow ends at a link.
QByteArray followLinks(QByteArray path) {
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length =
            ::readlink(path.constData(), target.data(), std::size_t(target.size()));
        if (length <= 0 || length >= target.size())
            return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path;
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something else");
}

// Why a file of this kind is not taken for a regular one.
QString notRegularReason(mode_t mode) {
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    return QStringLiteral("It is %1, not a regular file").arg(kindOf(mode));
}

QString tooLargeReason(std::size_t maxBytes) {
    return QStringLiteral("It is larger than %1 MB")
        .arg(QString::number(double(maxBytes) / double(1 << 20), 'g', 4));
}

// Why the file at `native`, whose links lead to `target`, must not be
// replaced.
std::optional<QString> refusalOf(const QByteArray& native, const QByteArray& target) {
    struct stat st {};
    // Nothing there, or a folder on the way that cannot be reached: creating
    // the file says why.
    if (::lstat(target.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISLNK(st.st_mode))
        return systemReason(ELOOP);
    if (target == native)
        return notRegularReason(st.st_mode);
    return QStringLiteral("It links to \"%1\", %2, not a regular file")
        .arg(QDir::toNativeSeparators(QFile::decodeName(target)), kindOf(st.st_mode));
}

// "." + name + ".tellavo-tmp-" + random letters, the name cut where the
// whole would be too long for the file system.
QByteArray temporaryName(const QByteArray& name) {
    const qsizetype room = NAME_MAX - 1 - qsizetype(kTemporaryMark.size()) - kRandomLetters;
    QByteArray result = '.' + name.left(room);
    result.append(kTemporaryMark.data(), qsizetype(kTemporaryMark.size()));
    for (int i = 0; i < kRandomLetters; ++i)
        result += kLetters[std::size_t(QRandomGenerator::global()->bounded(int(kLetters.size())))];
    return result;
}

bool isTemporaryName(std::string_view name) {
    const std::size_t tail = kTemporaryMark.size() + kRandomLetters;
    if (name.size() <= 1 + tail || name.front() != '.')
        return false;
    const std::string_view end = name.substr(name.size() - tail);
    return end.starts_with(kTemporaryMark) &&
           end.substr(kTemporaryMark.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A temporary file of this program that no live save of this process or of
// a later one can be writing: a regular file with one link, this user's,
// last changed (its status too, which no one can set back) before this
// process started.
bool isStaleTemporaryFile(int folder, const char* name) {
    if (!isTemporaryName(name))
        return false;
    struct stat st {};
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_nlink == 1 && st.st_uid == ::geteuid() && before(st.st_mtim, processStart) &&
           before(st.st_ctim, processStart);
}

void removeStaleIn(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (isStaleTemporaryFile(folder, entry->d_name))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool isFile(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

ReadResult readWholeFile(const QString& path, std::optional<std::size_t> maxBytes) {
    ReadResult result;
    const QByteArray native = nativePath(path);
    if (maxBytes) {
        // Looked at before the file is opened: opening a named pipe would
        // wait for a writer.
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                result.reason = notRegularReason(st.st_mode);
            else if (std::uintmax_t(st.st_size) > *maxBytes)
                result.reason = tooLargeReason(*maxBytes);
            if (!result.reason.isEmpty())
                return result;
        }
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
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
        // The file grew after it was looked at.
        if (maxBytes && used > *maxBytes) {
            result.reason = tooLargeReason(*maxBytes);
            ::close(fd);
            return result;
        }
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

std::optional<QString> replaceRefusal(const QString& path) {
    const QByteArray native = nativePath(path);
    return refusalOf(native, followLinks(native));
}

QString failureMessage(const QString& path, const WriteFailure& failure) {
    if (failure.stage == WriteFailure::Stage::Create)
        return cannotCreateFileMessage(path, failure.reason);
    QString message = QStringLiteral("Stream write error");
    if (!failure.reason.isEmpty())
        message += u'\n' + failure.reason;
    return message;
}

AtomicFile::AtomicFile(QString path) : m_path(std::move(path)) {}

AtomicFile::~AtomicFile() {
    cancel();
}

std::optional<WriteFailure> AtomicFile::open() {
    cancel();
    const auto createFailure = [this](const QString& reason) {
        cancel();
        return WriteFailure{WriteFailure::Stage::Create, reason};
    };
    const QByteArray native = nativePath(m_path);
    m_target = followLinks(native);
    if (const auto refusal = refusalOf(native, m_target))
        return createFailure(*refusal);
    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    // A file its owner made read-only is not replaced behind their back.
    if (exists && ::access(m_target.constData(), W_OK) != 0)
        return createFailure(systemReason(errno));

    m_folder = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return createFailure(systemReason(errno));
    removeStaleIn(m_folder);

    // Private until it takes the old file's place with the old permissions.
    const mode_t mode = exists ? 0600 : 0666;
    if (unnamedTemporaryFiles && ::access("/proc/self/fd", X_OK) == 0)
        m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    for (int attempt = 0; m_fd < 0 && attempt < kNameAttempts; ++attempt) {
        const QByteArray name = temporaryName(nameOf(m_target));
        m_fd = ::openat(m_folder, name.constData(),
                        O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
        if (m_fd >= 0)
            m_temporaryName = name;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        return createFailure(systemReason(errno));
    if (exists) {
        // Only root may give a file away; for others this keeps the group
        // where it can and changes nothing otherwise.
        (void)::fchown(m_fd, existing.st_uid, existing.st_gid);
        (void)::fchmod(m_fd, existing.st_mode & 07777);
    }

    m_device = std::make_unique<QFile>();
    // Unbuffered, so that a write that fails says so at once.
    if (!m_device->open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::DontCloseHandle))
        return createFailure(m_device->errorString());
    return std::nullopt;
}

QIODevice& AtomicFile::device() {
    Q_ASSERT(m_device);
    return *m_device;
}

std::optional<WriteFailure> AtomicFile::write(std::string_view bytes) {
    if (!m_device)
        return WriteFailure{WriteFailure::Stage::Write, systemReason(EBADF)};
    if (!writeAll(*m_device, bytes)) {
        const WriteFailure failure{WriteFailure::Stage::Write, m_device->errorString()};
        cancel();
        return failure;
    }
    return std::nullopt;
}

std::optional<WriteFailure> AtomicFile::commit() {
    if (!m_device)
        return WriteFailure{WriteFailure::Stage::Write, systemReason(EBADF)};
    const auto failure = [this](WriteFailure::Stage stage, const QString& reason) {
        cancel();
        return WriteFailure{stage, reason};
    };
    // A write to device() whose failure its writer did not report.
    if (m_device->error() != QFileDevice::NoError)
        return failure(WriteFailure::Stage::Write, m_device->errorString());
    // The bytes are on the disk before the file takes the old one's place.
    if (::fdatasync(m_fd) != 0)
        return failure(WriteFailure::Stage::Write, systemReason(errno));
    if (m_temporaryName.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; m_temporaryName.isEmpty(); ++attempt) {
            const QByteArray name = temporaryName(nameOf(m_target));
            if (::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                m_temporaryName = name;
            else if (errno != EEXIST || attempt + 1 == kNameAttempts)
                return failure(WriteFailure::Stage::Create, systemReason(errno));
        }
    }
    if (::renameat(m_folder, m_temporaryName.constData(), m_folder, nameOf(m_target).constData()) !=
        0)
        return failure(WriteFailure::Stage::Create, systemReason(errno));
    m_temporaryName.clear();
    // The folder's new entry too, so that the saved file survives a power
    // cut. File systems that cannot sync a folder say EINVAL.
    const int synced = ::fsync(m_folder);
    const int error = errno;
    cancel();
    if (synced != 0 && error != EINVAL)
        return WriteFailure{WriteFailure::Stage::Write, systemReason(error)};
    return std::nullopt;
}

void AtomicFile::cancel() {
    m_device.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaryName.isEmpty())
        ::unlinkat(m_folder, m_temporaryName.constData(), 0);
    m_temporaryName.clear();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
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

void removeStaleTemporaryFiles(const QString& path) {
    const int folder = ::open(folderOf(followLinks(nativePath(path))).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    removeStaleIn(folder);
    ::close(folder);
}

void setUnnamedTemporaryFiles(bool allowed) {
    unnamedTemporaryFiles = allowed;
}

} // namespace FileIO
