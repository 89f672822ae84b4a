#pragma once

// Helpers shared by the test programs: file bytes in and out, database
// lines, ways to make reads and writes fail (a failing device, a full small
// disk, an unreadable file), and (in the window tests, which link the
// widgets) the main-window fixture.

#include "platform/FileIO.h"
#include "series/SeriesRecord.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#ifdef QT_WIDGETS_LIB
#include "app/TForm1.h"
#include "platform/widgets/Dialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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

// A record of code-page texts; the fields after the title default to a
// plain row.
inline SeriesRecord record(std::string title, std::string season = "01", std::string episode = "01",
                           std::string downSub = "00/00", std::string rank = "*") {
    return {std::move(title), std::move(season), std::move(episode), std::move(downSub),
            std::move(rank)};
}

// One database line: the fields joined by 0xA4, ended by CR LF.
inline QByteArray dbLine(const QByteArrayList& fields) {
    return fields.join('\xA4') + "\r\n";
}

// A write-only device that takes `room` bytes and then refuses every write,
// as a full disk does.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 room = 0) : m_room(room) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const QByteArray& written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (m_room == 0) {
            setErrorString(FileIO::systemReason(ENOSPC));
            return -1;
        }
        const qint64 taken = std::min(length, m_room);
        m_written.append(data, taken);
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
    QByteArray m_written;
};

// A small tmpfs mounted over an empty directory while it lives, so that a
// test can fill a disk without filling the machine's. Where the system
// refuses the mount (no right to mount, as in many containers), mounted() is
// false and refusal() says why, for the test to skip with.
class SmallTmpfs {
public:
    explicit SmallTmpfs(QString directory, int kilobytes = 64) : m_directory(std::move(directory)) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
        if (::mount("tmpfs", QFile::encodeName(m_directory).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, options.constData()) == 0)
            m_mounted = true;
        else
            m_refusal = QStringLiteral("cannot mount a tmpfs on %1: %2")
                            .arg(m_directory, FileIO::systemReason(errno));
    }
    ~SmallTmpfs() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_directory).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QByteArray refusal() const { return m_refusal.toLocal8Bit(); }
    QString fillerPath() const { return m_directory + QStringLiteral("/filler"); }

    // Takes up all the free space with the file "filler"; true when the disk
    // is then full.
    bool fill() const {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        return filler.error() == QFileDevice::ResourceError;
    }

private:
    QString m_directory;
    bool m_mounted = false;
    QString m_refusal;
};

// Makes `path` a link to a file that exists but cannot be read, for root
// too: the process's own memory, whose first page is never mapped, so reading
// it fails with EIO.
inline bool linkToUnreadableFile(const QString& path) {
    return QFile::link(QStringLiteral("/proc/self/mem"), path);
}

// Makes `path` a character device node like /dev/null (the same device
// numbers), so that a test can see a device replaced without risking the
// system's own. False where the system refuses (without the right to make
// devices).
inline bool makeNullDevice(const QString& path) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Makes `path` a Unix socket, bound and then closed, so its node stays.
inline bool makeSocket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// The folder's file system makes unnamed files (O_TMPFILE), which the
// program's saves write into where they can.
inline bool hasUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The kind of what stands at `path`, not following a link: S_IFREG,
// S_IFCHR, ...; 0 for nothing.
inline mode_t nodeKind(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

#ifdef QT_WIDGETS_LIB
// Calls `action` with the modal window once one is showing; `action` must
// close it. A modal window runs its own event loop, so the test acts from a
// timer.
inline void whenModal(const std::function<void(QWidget*)>& action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start(10);
}

// The main window over a program directory and a working directory of its
// own, with every message box scripted and the window's models (the list and
// the rows its view shows) checked by QAbstractItemModelTester. The script exists before the window
// and outlives it, so no box is ever shown; the window is destroyed first.
class WindowFixture {
public:
    WindowFixture() = default;
    ~WindowFixture() { destroy(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    bool valid() const { return m_programDir.isValid() && m_workDir.isValid(); }
    // With a trailing separator, as the program forms it.
    QString programDirectory() const { return m_programDir.path() + u'/'; }
    QString workDirectory() const { return m_workDir.path(); }
    QString databasePath() const { return m_workDir.filePath(QStringLiteral("data.tvb")); }
    QString settingsPath() const { return m_programDir.filePath(QStringLiteral("config.ini")); }
    bool writeDatabase(const QByteArray& bytes) const { return writeFile(databasePath(), bytes); }
    bool writeSettings(const QByteArray& bytes) const { return writeFile(settingsPath(), bytes); }
    QString searchSitesPath() const { return m_programDir.filePath(QStringLiteral("search.ini")); }
    bool writeSearchSites(const QByteArray& bytes) const {
        return writeFile(searchSitesPath(), bytes);
    }

    Dialogs::Script& script() { return m_script; }
    TForm1* form() const { return m_form.get(); }

    // Creates the window (its start-up work runs) without showing it.
    TForm1& create() {
        destroy();
        m_form = std::make_unique<TForm1>(TForm1::Paths{programDirectory(), databasePath()});
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_form->series(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_shownTester = std::make_unique<QAbstractItemModelTester>(
            m_form->ListView1->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *m_form;
    }
    // Creates the window if need be and puts it on the screen; the test
    // fails when the window is never exposed.
    TForm1& open() {
        if (!m_form)
            create();
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            QTest::qFail("the main window was not exposed", __FILE__, __LINE__);
        return *m_form;
    }
    // Destroys the window, which writes the settings file.
    void destroy() {
        m_shownTester.reset();
        m_tester.reset();
        m_form.reset();
    }

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_workDir;
    Dialogs::Script m_script;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // The rows the list shows, through the quick filter.
    std::unique_ptr<QAbstractItemModelTester> m_shownTester;
};
#endif

} // namespace TestSupport
