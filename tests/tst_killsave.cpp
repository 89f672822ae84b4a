// Saves killed at random moments: a child process saves a list of 100,000
// rows in a loop and is killed; after every kill the database file holds the
// old or the new list, byte for byte, and a temporary file a kill left
// behind is removed by the next start. The same executable is the child.

#include "TestSupport.h"
#include "base/AppError.h"
#include "base/NumberText.h"
#include "platform/FileIO.h"
#include "series/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace TestSupport;

namespace {

constexpr int kRows = 100000;

// The file of one of two lists of the same rows that differ in every title
// and in size.
std::string listBytes(char variant) {
    const std::string_view suffix = variant == 'a' ? " (a)" : " (version b)";
    std::string bytes;
    for (int i = 1; i <= kRows; ++i) {
        bytes += "Series ";
        bytes += std::to_string(i);
        bytes += suffix;
        for (int field = SeasonField; field <= DownSubField; ++field) {
            bytes += kFieldSeparator;
            appendTwoDigit(bytes, i % 100);
        }
        bytes += "/00";
        bytes += kFieldSeparator;
        bytes += "* * *\r\n";
    }
    return bytes;
}

// The child: "--load PATH" loads the database file as the program does at
// start-up and ends; "--save-loop PATH named|unnamed" loads it, says
// "started", waits for a line, then saves the two lists in turn until it is
// killed, saying "saved" after each save.
int runChild(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const auto say = [](const char* line) {
        std::fputs(line, stdout);
        std::fflush(stdout);
    };
    try {
        if (std::strcmp(argv[1], "--load") == 0) {
            Database::load(path);
            return 0;
        }
        if (argc < 4 || std::strcmp(argv[1], "--save-loop") != 0)
            return 2;
        FileIO::setUnnamedTemporaryFiles(std::strcmp(argv[3], "unnamed") == 0);
        Database::load(path);
        const Database::Parsed lists[] = {Database::parseOwned(listBytes('b')),
                                          Database::parseOwned(listBytes('a'))};
        say("started\n");
        // The parent looks at the folder before the first save.
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 1;
        for (int turn = 0;; turn ^= 1) {
            Database::save(path, lists[turn].list);
            say("saved\n");
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// What the folder holds besides the database file.
// The entries of `folder` besides the file `name` and the folder of its
// backups.
QStringList othersThan(const QString& folder, const QString& name) {
    QStringList entries = directoryEntries(folder);
    entries.removeAll(name);
    entries.removeAll(name + QStringLiteral(".backups"));
    return entries;
}

const QRegularExpression
    kTemporaryName(QStringLiteral("^\\.data\\.tvb\\.tellavo-tmp-[A-Za-z0-9]{6}$"));

// The child's next line, without its line end; empty when it sent none in
// time.
QByteArray nextLine(QProcess& child) {
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && waited.elapsed() < 120000) {
        if (!child.waitForReadyRead(1000) && child.state() != QProcess::Running)
            break;
    }
    return child.readLine().trimmed();
}

bool runLoad(const QString& path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), path});
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

} // namespace

class TestKillSave : public QObject {
    Q_OBJECT

private slots:
    void killedSavesLeaveOldOrNewFile_data();
    void killedSavesLeaveOldOrNewFile();
    void staleTemporaryFilesAreRemovedOnlyWhenOurs();
};

void TestKillSave::killedSavesLeaveOldOrNewFile_data() {
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("kills");
    // As the program saves where the file system makes unnamed files (the
    // usual case), and as it saves where it cannot.
    QTest::newRow("unnamed temporary file") << true << 50;
    QTest::newRow("named temporary file") << false << 20;
}

void TestKillSave::killedSavesLeaveOldOrNewFile() {
    QFETCH(bool, unnamed);
    QFETCH(int, kills);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (unnamed && !hasUnnamedFiles(dir.path()))
        QSKIP("the temporary folder's file system makes no unnamed files");
    const QString name = QString::fromLatin1(Database::kFileName);
    const QString path = dir.filePath(name);
    const QByteArray a = QByteArray::fromStdString(listBytes('a'));
    const QByteArray b = QByteArray::fromStdString(listBytes('b'));
    QVERIFY(writeFile(path, a));

    const quint32 seed = qEnvironmentVariableIsSet("TELLAVO_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TELLAVO_KILL_SEED"))
                             : QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    qint64 saveTime = 0; // milliseconds a save takes, measured
    int measured = 0;
    int leftBehind = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-loop"), path,
                     unnamed ? QStringLiteral("unnamed") : QStringLiteral("named")});
        QVERIFY(child.waitForStarted());
        QCOMPARE(nextLine(child), QByteArray("started"));
        // The start removed what the last kill left.
        QCOMPARE(othersThan(dir.path(), name), QStringList());
        child.write("go\n");

        // None, one or two whole saves, then a moment within the next.
        QElapsedTimer timer;
        timer.start();
        for (int saves = int(random.bounded(3)); saves > 0; --saves) {
            QCOMPARE(nextLine(child), QByteArray("saved"));
            saveTime = (saveTime * measured + timer.restart()) / (measured + 1);
            ++measured;
        }
        const qint64 within = std::max<qint64>(saveTime, 50);
        QThread::usleep(random.bounded(quint64(within) * 1200));
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished());

        const QByteArray now = readFile(path);
        QVERIFY2(
            now == a || now == b,
            qPrintable(
                QStringLiteral("kill %1 (seed %2): %3 bytes").arg(kill).arg(seed).arg(now.size())));
        const QStringList others = othersThan(dir.path(), name);
        for (const QString& other : others)
            QVERIFY2(kTemporaryName.match(other).hasMatch(), qPrintable(other));
        // A backup a kill left is whole too: one of the two lists.
        const QString backups = dir.filePath(name + QStringLiteral(".backups"));
        for (const QString& backup : directoryEntries(backups)) {
            const QByteArray kept = readFile(backups + u'/' + backup);
            QVERIFY2(kept == a || kept == b, qPrintable(backup));
        }
        leftBehind += others.isEmpty() ? 0 : 1;
    }
    qInfo("%d kills (seed %u, a save %lld ms): %d left a temporary file", kills, seed, saveTime,
          leftBehind);
    QVERIFY(runLoad(path));
    QCOMPARE(othersThan(dir.path(), name), QStringList());
}

void TestKillSave::staleTemporaryFilesAreRemovedOnlyWhenOurs() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.tvb"));
    QVERIFY(writeFile(path, "kept"));
    const QStringList ours{".data.tvb.tellavo-tmp-AbC123", ".config.ini.tellavo-tmp-000000"};
    // Names a user may well give, and files of the program's name that are
    // not its own: a link, a folder, a file with a second name, another
    // user's file.
    const QStringList others{"data.tvb.backup",
                             ".data.tvb.XyZ123",
                             ".data.tvb.tellavo-tmp-AbC12",
                             ".tellavo-tmp-AbC123",
                             "data.tvb.tellavo-tmp-AbC123",
                             ".a.tellavo-tmp-AbC12!"};
    for (const QString& file : ours + others)
        QVERIFY(writeFile(dir.filePath(file), "x"));
    QDir folder(dir.path());
    QVERIFY(QFile::link(path, dir.filePath(".link.tellavo-tmp-AbC123")));
    QVERIFY(folder.mkdir(".dir.tellavo-tmp-AbC123"));
    QVERIFY(QFile::copy(path, dir.filePath("twice")));
    QCOMPARE(::link(QFile::encodeName(dir.filePath("twice")).constData(),
                    QFile::encodeName(dir.filePath(".twice.tellavo-tmp-AbC123")).constData()),
             0);
    const QString foreign = dir.filePath(".foreign.tellavo-tmp-AbC123");
    QVERIFY(writeFile(foreign, "x"));
    const bool chowned = ::chown(QFile::encodeName(foreign).constData(), 12345, 12345) == 0;
    const QStringList before = directoryEntries(dir.path());

    // A later start, on the coarse clock that stamps files.
    QThread::msleep(20);
    QVERIFY(runLoad(path));
    QStringList expected = before;
    for (const QString& file : ours)
        expected.removeAll(file);
    if (!chowned)
        expected.removeAll(QStringLiteral(".foreign.tellavo-tmp-AbC123"));
    QCOMPARE(directoryEntries(dir.path()), expected);
    QCOMPARE(readFile(path), QByteArray("kept"));
}

int main(int argc, char* argv[]) {
    if (argc > 1 &&
        (std::strcmp(argv[1], "--load") == 0 || std::strcmp(argv[1], "--save-loop") == 0))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestKillSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killsave.moc"
