// The platform layer without a window: reading whole files and replacing
// them atomically, at once or in pieces.

#include "TestSupport.h"
#include "platform/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace TestSupport;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void readWholeFileFailures();

    void atomicFileCommitsOrKeepsOldFile_data();
    void atomicFileCommitsOrKeepsOldFile();
    void failingWriterKeepsOldFile();
    void permissionsSurviveReplace();
    void fullDiskStopsStreamAndKeepsOldFile();
};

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
    for (qsizetype i = 0; i < big.size(); i += 997)
        big[i] = char('a' + i % 26);
    const QString path = dir.filePath(QStringLiteral("big"));
    QVERIFY(writeFile(path, big));
    const FileIO::ReadResult read = FileIO::readWholeFile(path);
    QVERIFY(read.bytes);
    QVERIFY(QByteArray::fromStdString(*read.bytes) == big);
}

enum class Ending { Commit, Cancel, Destroy };

void TestPlatform::atomicFileCommitsOrKeepsOldFile_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("commit") << Ending::Commit << QByteArray("new bytes");
    QTest::newRow("cancel") << Ending::Cancel << QByteArray("old");
    QTest::newRow("destroyed") << Ending::Destroy << QByteArray("old");
}

void TestPlatform::atomicFileCommitsOrKeepsOldFile() {
    QFETCH(Ending, ending);
    QFETCH(QByteArray, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));
    {
        FileIO::AtomicFile file(path);
        QVERIFY(!file.open());
        QVERIFY(!file.write("new "));
        QVERIFY(!file.write(""));
        QVERIFY(!file.write("bytes"));
        // Nothing shows before the commit.
        QCOMPARE(readFile(path), QByteArray("old"));
        if (ending == Ending::Commit)
            QVERIFY(!file.commit());
        else if (ending == Ending::Cancel)
            file.cancel();
        QCOMPARE(readFile(path), result);
    }
    QCOMPARE(readFile(path), result);
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("file")});
}

void TestPlatform::failingWriterKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));

    const auto failure = FileIO::replaceFile(path, [](QIODevice& device) {
        FileIO::writeAll(device, "partial");
        return false;
    });
    QVERIFY(failure);
    QCOMPARE(failure->stage, FileIO::WriteFailure::Stage::Write);
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("file")});

    QVERIFY(!FileIO::replaceFile(path, "whole"));
    QCOMPARE(readFile(path), QByteArray("whole"));
}

void TestPlatform::permissionsSurviveReplace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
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
    QVERIFY(!FileIO::replaceFile(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(modeOf(target), mode_t(0600));

    // A new file gets the usual permissions for the user's umask.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(!FileIO::replaceFile(fresh, "new"));
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~currentUmask()));
}

void TestPlatform::fullDiskStopsStreamAndKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SmallTmpfs disk(dir.path());
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(path, "old"));
    QVERIFY(disk.fill());

    FileIO::AtomicFile file(path);
    QVERIFY(!file.open());
    const auto failure = file.write(std::string(10000, 'x'));
    QVERIFY(failure);
    QCOMPARE(failure->stage, FileIO::WriteFailure::Stage::Write);
    QCOMPARE(failure->reason, FileIO::systemReason(ENOSPC));
    // The failed stream is over: nothing more goes in, nothing is committed.
    QVERIFY(file.write("more"));
    QVERIFY(file.commit());
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(directoryEntries(dir.path()), QStringList({"file", "filler"}));

    QVERIFY(QFile::remove(disk.fillerPath()));
    QVERIFY(!file.open());
    QVERIFY(!file.write(std::string(10000, 'x')));
    QVERIFY(!file.commit());
    QCOMPARE(readFile(path), QByteArray(10000, 'x'));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
