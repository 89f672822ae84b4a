// The platform layer without a window: reading whole files and replacing
// them atomically, at once or in pieces.

#include "TestSupport.h"
#include "platform/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Returns the permission bits of whatever the path resolves to, set-user-ID, set-group-ID and
// sticky bits included, following links because it uses stat; a path that cannot be stat'ed gives
// 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once; between the
// two calls the process-wide mask is 0.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Named temporary files sit beside the target as a dot, the target's name "file", a fixed marker
// and exactly six letters or digits; the anchors keep the target itself from matching.
const QRegularExpression kTemporaryName(QStringLiteral("^\\.file\\.tellavo-tmp-[A-Za-z0-9]{6}$"));

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so a row that switched to named temporary
    // files leaves no later test in that mode.
    void cleanup() { FileIO::setUnnamedTemporaryFiles(true); }

    void readWholeFileFailures();
    void readWholeFileWithinLimit();

    void atomicFileCommitsOrKeepsOldFile_data();
    void atomicFileCommitsOrKeepsOldFile();
    void failingWriterKeepsOldFile();
    void permissionsSurviveReplace();
    void ownerSurvivesReplace();
    void fullDiskStopsStreamAndKeepsOldFile();
    void refusesAllButRegularFiles_data();
    void refusesAllButRegularFiles();
    void danglingLinkCreatesItsTarget();
    void failureMessages();
    void liveTemporaryFilesAreKept();
};

// Failures carry no bytes and a reason built by systemReason from the errno; isFile rejects the
// missing path and the directory, but accepts the unreadable file even though reading it fails
// with EIO.
void TestPlatform::readWholeFileFailures() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const FileIO::ReadResult missing = FileIO::readWholeFile(dir.filePath(QStringLiteral("none")));
    QVERIFY(!missing.bytes);
    QCOMPARE(missing.reason, FileIO::systemReason(ENOENT));
    QVERIFY(!FileIO::isFile(dir.filePath(QStringLiteral("none"))));

    const FileIO::ReadResult folder = FileIO::readWholeFile(dir.path());
    QVERIFY(!folder.bytes);
    QCOMPARE(folder.reason, FileIO::systemReason(EISDIR));
    QVERIFY(!FileIO::isFile(dir.path()));

    // A file that opens but whose bytes cannot be read.
    const QString unreadable = dir.filePath(QStringLiteral("unreadable"));
    QVERIFY(linkToUnreadableFile(unreadable));
    QVERIFY(FileIO::isFile(unreadable));
    const FileIO::ReadResult failed = FileIO::readWholeFile(unreadable);
    QVERIFY(!failed.bytes);
    QCOMPARE(failed.reason, FileIO::systemReason(EIO));

    // A file larger than the first read buffer arrives whole.
    QByteArray big(200000, 'x');
    // Marks every 997th byte with a letter, so a read that drops, repeats or reorders a chunk no
    // longer compares equal; for example, byte 997 becomes 'a' + 997 % 26 = 'a' + 9 = 'j'.
    for (qsizetype i = 0; i < big.size(); i += 997)
        big[i] = char('a' + i % 26);
    const QString path = dir.filePath(QStringLiteral("big"));
    QVERIFY(writeFile(path, big));
    const FileIO::ReadResult read = FileIO::readWholeFile(path);
    QVERIFY(read.bytes);
    // The bytes arrive as an optional std::string and are converted to compare with the
    // QByteArray.
    QVERIFY(QByteArray::fromStdString(*read.bytes) == big);
}

// With a limit, only a regular file up to it is read; nothing else is even
// opened, so a named pipe does not wait for a writer and a device that never
// ends is not read into memory.
void TestPlatform::readWholeFileWithinLimit() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 1536 KiB is the "1.5 MB" in the refusal text below; a file of exactly kLimit bytes is
    // accepted, and one byte more is refused.
    constexpr std::size_t kLimit = 1536 * 1024;
    const QString atLimit = dir.filePath(QStringLiteral("at-limit"));
    QVERIFY(writeFile(atLimit, QByteArray(qsizetype(kLimit), 'x')));
    const FileIO::ReadResult read = FileIO::readWholeFile(atLimit, kLimit);
    QVERIFY(read.bytes);
    QCOMPARE(read.bytes->size(), kLimit);

    const QString over = dir.filePath(QStringLiteral("over"));
    QVERIFY(writeFile(over, QByteArray(qsizetype(kLimit) + 1, 'x')));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // The pipe has no writer, so opening it for reading in blocking mode would hang; the test
    // finishing shows the kind is checked before any open.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    // The link resolves to a device that never ends; the expected reason names a device, not a
    // link, so the check follows links.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
    // Each path must be refused with exactly this reason; the directory and the missing path give
    // the same errno reasons as without a limit.
    const std::pair<QString, QString> refused[] = {
        {over, QStringLiteral("It is larger than 1.5 MB")},
        {pipe, QStringLiteral("It is a named pipe, not a regular file")},
        {link, QStringLiteral("It is a device, not a regular file")},
        {dir.path(), FileIO::systemReason(EISDIR)},
        {dir.filePath(QStringLiteral("none")), FileIO::systemReason(ENOENT)}};
    for (const auto& [path, reason] : refused) {
        const FileIO::ReadResult result = FileIO::readWholeFile(path, kLimit);
        QVERIFY2(!result.bytes, qPrintable(path));
        QCOMPARE(result.reason, reason);
    }
}

// How an AtomicFile's life ends in the test below: an explicit commit, an explicit cancel, or only
// its destructor at the end of the scope.
enum class Ending { Commit, Cancel, Destroy };

void TestPlatform::atomicFileCommitsOrKeepsOldFile_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<QByteArray>("result");
    // Six rows in all, each ending with unnamed and with named temporary files; only a commit
    // yields the new contents.
    for (const bool unnamed : {true, false}) {
        const char* how = unnamed ? "unnamed" : "named";
        QTest::addRow("commit, %s", how) << Ending::Commit << unnamed << QByteArray("new bytes");
        QTest::addRow("cancel, %s", how) << Ending::Cancel << unnamed << QByteArray("old");
        QTest::addRow("destroyed, %s", how) << Ending::Destroy << unnamed << QByteArray("old");
    }
}

void TestPlatform::atomicFileCommitsOrKeepsOldFile() {
    QFETCH(Ending, ending);
    QFETCH(bool, unnamed);
    QFETCH(QByteArray, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // hasUnnamedFiles probes the temporary directory's file system; the unnamed rows are skipped
    // where it makes no unnamed files.
    if (unnamed && !hasUnnamedFiles(dir.path()))
        QSKIP("the temporary folder's file system makes no unnamed files");
    // Set for each row; cleanup turns unnamed files back on afterwards.
    FileIO::setUnnamedTemporaryFiles(unnamed);
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));
    {
        FileIO::AtomicFile file(path);
        // open, write and commit return an empty value on success and a failure otherwise, hence
        // the negated checks; an empty write must succeed too.
        QVERIFY(!file.open());
        QVERIFY(!file.write("new "));
        QVERIFY(!file.write(""));
        QVERIFY(!file.write("bytes"));
        // Nothing shows before the commit; the new bytes are in an unnamed
        // file or in one of the program's own hidden names.
        QCOMPARE(readFile(path), QByteArray("old"));
        // In named mode the dot-prefixed temporary is expected as the first of the two entries and
        // already holds all nine bytes written.
        const QStringList entries = directoryEntries(dir.path());
        if (unnamed) {
            QCOMPARE(entries, QStringList{QStringLiteral("file")});
        } else {
            QCOMPARE(entries.size(), 2);
            QVERIFY2(kTemporaryName.match(entries[0]).hasMatch(), qPrintable(entries[0]));
            QCOMPARE(readFile(dir.filePath(entries[0])), QByteArray("new bytes"));
        }
        if (ending == Ending::Commit)
            QVERIFY(!file.commit());
        else if (ending == Ending::Cancel)
            file.cancel();
        // Inside the scope, commit and cancel already show their outcome; for Destroy the file is
        // still open here, so the old contents must still show.
        QCOMPARE(readFile(path), result);
    }
    // After the destructor, every ending leaves "file" alone in the directory with no temporary
    // left over.
    QCOMPARE(readFile(path), result);
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("file")});
}

void TestPlatform::failingWriterKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));

    // The writer returns false after writing, which makes a Write-stage failure; the partial bytes
    // must neither reach the target nor stay behind in the directory.
    const auto failure = FileIO::replaceFile(path, [](QIODevice& device) {
        FileIO::writeAll(device, "partial");
        return false;
    });
    QVERIFY(failure);
    QCOMPARE(failure->stage, FileIO::WriteFailure::Stage::Write);
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("file")});

    // The overload taking bytes returns an empty value on success, and the same path can be
    // replaced after the failed attempt.
    QVERIFY(!FileIO::replaceFile(path, "whole"));
    QCOMPARE(readFile(path), QByteArray("whole"));
}

void TestPlatform::permissionsSurviveReplace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each mode set on the old file must survive the replace: 0604 has group read off but others
    // read on, and 0755 carries execute bits, so neither can come from a plain default.
    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0755)}) {
        const QString path = dir.filePath(QStringLiteral("kept"));
        QVERIFY(writeFile(path, "old"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        QVERIFY(!FileIO::replaceFile(path, "new"));
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(modeOf(path), mode);
    }

    // Through a link the target keeps its permissions.
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(writeFile(target, "old"));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    QVERIFY(QFile::link(target, link));
    // Replacing through the link writes the target, keeps the link a link, and keeps the target's
    // 0600.
    QVERIFY(!FileIO::replaceFile(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(modeOf(target), mode_t(0600));

    // A new file gets the usual permissions for the user's umask.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(!FileIO::replaceFile(fresh, "new"));
    // For example, with umask 022 the new file must be 0666 & ~022 = 0644.
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~currentUmask()));
}

void TestPlatform::ownerSurvivesReplace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("owned"));
    QVERIFY(writeFile(path, "old"));
    // Only root can give a file away: a user's file replaced by root stays
    // the user's.
    if (::chown(QFile::encodeName(path).constData(), 12345, 23456) != 0)
        QSKIP("cannot give a file to another user (not root)");
    QVERIFY(!FileIO::replaceFile(path, "new"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(12345));
    QCOMPARE(st.st_gid, gid_t(23456));
    QCOMPARE(readFile(path), QByteArray("new"));
}

void TestPlatform::fullDiskStopsStreamAndKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Mounts a small file system over the directory; where mounting is refused, the test skips
    // with the reason given.
    const SmallTmpfs disk(dir.path());
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));
    // The old file is written before the disk is filled, so only the new bytes run into ENOSPC.
    QVERIFY(disk.fill());

    FileIO::AtomicFile file(path);
    QVERIFY(!file.open());
    // 10000 bytes cannot fit on the full disk and fail at the Write stage with ENOSPC's reason.
    const auto failure = file.write(std::string(10000, 'x'));
    QVERIFY(failure);
    QCOMPARE(failure->stage, FileIO::WriteFailure::Stage::Write);
    QCOMPARE(failure->reason, FileIO::systemReason(ENOSPC));
    // The failed stream is over: nothing more goes in, nothing is committed.
    QVERIFY(file.write("more"));
    QVERIFY(file.commit());
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(directoryEntries(dir.path()), QStringList({"file", "filler"}));

    // Once the filler is removed and its room freed, the same AtomicFile object opens again and
    // completes a whole replace.
    QVERIFY(QFile::remove(disk.fillerPath()));
    QVERIFY(!file.open());
    QVERIFY(!file.write(std::string(10000, 'x')));
    QVERIFY(!file.commit());
    QCOMPARE(readFile(path), QByteArray(10000, 'x'));
}

void TestPlatform::refusesAllButRegularFiles_data() {
    QTest::addColumn<QString>("node");     // what stands at "node"
    QTest::addColumn<bool>("throughLink"); // the path is a link "file" to it
    QTest::addColumn<QString>("reason");   // %1: the node's path
    QTest::newRow("named pipe") << "fifo" << false << "It is a named pipe, not a regular file";
    QTest::newRow("socket") << "socket" << false << "It is a socket, not a regular file";
    QTest::newRow("device") << "device" << false << "It is a device, not a regular file";
    QTest::newRow("link to a device")
        << "device" << true << "It links to \"%1\", a device, not a regular file";
    QTest::newRow("link to a named pipe")
        << "fifo" << true << "It links to \"%1\", a named pipe, not a regular file";
    QTest::newRow("link to a folder")
        << "folder" << true << "It links to \"%1\", a directory, not a regular file";
    // Here "node" links to "file" and "file" links back to "node", so resolving fails with ELOOP;
    // the reason has no %1, so arg leaves it as it is.
    QTest::newRow("links in a loop") << "loop" << true << FileIO::systemReason(ELOOP);
}

void TestPlatform::refusesAllButRegularFiles() {
    QFETCH(QString, node);
    QFETCH(bool, throughLink);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nodePath = dir.filePath(QStringLiteral("node"));
    const QString linkPath = dir.filePath(QStringLiteral("file"));
    // Builds the node kind the row names; making a device node needs privilege, so that row is
    // skipped when makeNullDevice fails.
    if (node == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(nodePath).constData(), 0644), 0);
    else if (node == QLatin1String("socket"))
        QVERIFY(makeSocket(nodePath));
    else if (node == QLatin1String("device") && !makeNullDevice(nodePath))
        QSKIP("cannot make a device node here");
    else if (node == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("node")));
    else if (node == QLatin1String("loop"))
        QVERIFY(QFile::link(linkPath, nodePath));
    if (throughLink)
        QVERIFY(QFile::link(nodePath, linkPath));
    const QString path = throughLink ? linkPath : nodePath;
    // The node's kind and the directory listing are recorded before the attempt, so the test can
    // prove the refused replace changed nothing and left nothing behind.
    const mode_t kind = nodeKind(nodePath);
    const QStringList entries = directoryEntries(dir.path());

    const auto failure = FileIO::replaceFile(path, "new");
    QVERIFY(failure);
    QCOMPARE(failure->stage, FileIO::WriteFailure::Stage::Create);
    // For the link rows, %1 becomes the resolved node's path.
    QCOMPARE(failure->reason, reason.arg(nodePath));
    QCOMPARE(FileIO::failureMessage(path, *failure),
             QStringLiteral("Cannot create file \"%1\". %2").arg(path, failure->reason));
    // replaceRefusal reports in advance the same reason replaceFile fails with here, and nothing
    // for a path it accepts.
    QCOMPARE(FileIO::replaceRefusal(path), std::optional<QString>(failure->reason));
    // Nothing changed, and nothing was left behind.
    QCOMPARE(nodeKind(nodePath), kind);
    QCOMPARE(directoryEntries(dir.path()), entries);
}

void TestPlatform::danglingLinkCreatesItsTarget() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(QStringLiteral("target"), link)); // relative to the link's folder
    // A dangling link is not refused: the replace creates the missing target through it.
    QVERIFY(!FileIO::replaceRefusal(link));
    QVERIFY(!FileIO::replaceFile(link, "new"));
    QCOMPARE(nodeKind(link), mode_t(S_IFLNK));
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(directoryEntries(dir.path()), QStringList({"link", "target"}));
}

void TestPlatform::failureMessages() {
    using Stage = FileIO::WriteFailure::Stage;
    const QString reason = FileIO::systemReason(ENOSPC);
    // The message depends on the stage: a Write failure gives a fixed heading with the reason on
    // the next line and leaves out the path, while a Create failure names the path in quotes.
    QCOMPARE(FileIO::failureMessage("/x/data.tvb", {Stage::Write, reason}),
             "Stream write error\n" + reason);
    QCOMPARE(FileIO::failureMessage("/x/data.tvb", {Stage::Create, reason}),
             "Cannot create file \"/x/data.tvb\". " + reason);
}

void TestPlatform::liveTemporaryFilesAreKept() {
    // Files named as the program names its temporary files, but made after
    // this process started (another instance's save may be writing them),
    // survive the clean-up and the saves beside them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    const QString live = dir.filePath(QStringLiteral(".file.tellavo-tmp-AbC123"));
    QVERIFY(writeFile(live, "another save"));
    // Its times set back: its status change time still says it is new.
    QFile liveFile(live);
    QVERIFY(liveFile.open(QIODevice::ReadWrite));
    // Setting the modification time back to the epoch also updates the status change time to now;
    // that time, not the modification time, must keep the file from counting as stale.
    QVERIFY(
        liveFile.setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime));
    liveFile.close();
    // The clean-up runs for the target "file"; the save that follows beside it must leave the live
    // file's name and contents untouched.
    FileIO::removeStaleTemporaryFiles(path);
    QVERIFY(!FileIO::replaceFile(path, "saved"));
    QCOMPARE(readFile(live), QByteArray("another save"));
    QCOMPARE(directoryEntries(dir.path()), QStringList({".file.tellavo-tmp-AbC123", "file"}));
}

// QTEST_GUILESS_MAIN creates only a core application, so these tests need no display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
