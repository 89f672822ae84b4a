// The new-version download against curl: the same large file from a local
// server on 127.0.0.1, fetched by `curl -o` and by the program's download
// (with its download dialog, offscreen), in the same run. Prints both
// throughputs, their ratio and the program's peak memory growth.
//
//   bench_update [megabytes] [repeats]
//
// The server is this program started again as "bench_update --serve BYTES",
// so neither download shares a process with it.

#include "../tests/HttpStub.h"
#include "platform/UrlDownload.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The process's peak resident memory in kB (Linux), or nothing elsewhere.
std::optional<long> peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return std::nullopt;
}

int serve(int argc, char* argv[], qint64 size) {
    QCoreApplication app(argc, argv);
    HttpStub stub;
    HttpStub::Response big;
    big.generatedSize = size;
    stub.route("/big.bin", big);
    if (!stub.start())
        return 1;
    std::printf("%d\n", int(stub.serverPort()));
    std::fflush(stdout);
    // Ends when the benchmark closes our standard input.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}

// The file holds exactly the server's bytes.
bool sameAsServed(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    for (qint64 offset = 0; offset < size; offset += HttpStub::kChunk) {
        const qint64 n = std::min(HttpStub::kChunk, size - offset);
        if (file.read(n) != HttpStub::pattern(offset, n))
            return false;
    }
    return true;
}

double megabytesPerSecond(qint64 bytes, qint64 ms) {
    return double(bytes) / (1024.0 * 1024.0) / (double(std::max<qint64>(ms, 1)) / 1000.0);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv, std::atoll(argv[2]));

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const qint64 size = megabytes * 1024 * 1024;

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--serve"), QString::number(size)});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the local server did not start\n");
        return 1;
    }
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/big.bin").arg(server.readLine().trimmed());
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString curlFile = dir.filePath(QStringLiteral("curl.bin"));
    const QString ownFile = dir.filePath(QStringLiteral("tellavo.bin"));

    // A first small download loads what the network code needs, so the
    // memory figure counts the download alone.
    {
        UrlDownload warmUp(url);
        warmUp.startToMemory(1024);
        Dialogs::waitForDownload(nullptr, warmUp);
    }
    const std::optional<long> peakBefore = peakResidentKb();

    qint64 bestCurl = -1;
    qint64 bestOwn = -1;
    bool correct = true;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer clock;
        clock.start();
        const int curl = QProcess::execute(
            QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
        const qint64 curlMs = clock.elapsed();
        if (curl != 0 || QFileInfo(curlFile).size() != size) {
            std::fprintf(stderr, "curl failed (exit %d); is it installed?\n", curl);
            return 1;
        }
        QFile::remove(curlFile);

        clock.restart();
        UrlDownload download(url);
        qint64 lastData = 0;
        QObject::connect(&download, &UrlDownload::progress, [&] { lastData = clock.elapsed(); });
        download.startToFile(ownFile);
        Dialogs::waitForDownload(nullptr, download);
        const qint64 ownMs = clock.elapsed();
        if (download.status() != UrlDownload::Status::Succeeded) {
            std::fprintf(stderr, "%s\n", qPrintable(download.errorMessage()));
            return 1;
        }
        correct = correct && sameAsServed(ownFile, size);
        QFile::remove(ownFile);

        // The rest after the last data is the flush to disk and the rename.
        std::printf("run %d: curl %lld ms, tellavo %lld ms (last data at %lld ms)\n", run + 1,
                    curlMs, ownMs, lastData);
        bestCurl = bestCurl < 0 ? curlMs : std::min(bestCurl, curlMs);
        bestOwn = bestOwn < 0 ? ownMs : std::min(bestOwn, ownMs);
    }
    const std::optional<long> peakAfter = peakResidentKb();
    server.closeWriteChannel();
    server.waitForFinished(5000);

    const double curlRate = megabytesPerSecond(size, bestCurl);
    const double ownRate = megabytesPerSecond(size, bestOwn);
    const double ratio = ownRate / curlRate;
    std::printf("\n%lld MiB from %s, best of %d\n", megabytes, qPrintable(url), repeats);
    std::printf("curl -o            %8.1f MiB/s\n", curlRate);
    std::printf("tellavo download   %8.1f MiB/s   (file written, flushed to disk, renamed)\n",
                ownRate);
    std::printf("throughput ratio   %8.2f x curl   goal >= 0.70   %s\n", ratio,
                ratio >= 0.7 ? "ok" : "over");
    if (peakBefore && peakAfter) {
        const double growth = double(*peakAfter - *peakBefore) / 1024.0;
        std::printf("peak memory growth %8.1f MiB      goal < 16      %s\n", growth,
                    growth < 16 ? "ok" : "over");
    } else {
        std::printf("peak memory growth: not measured (no /proc/self/status)\n");
    }
    if (!correct) {
        std::fprintf(stderr, "the downloaded file differs from the served bytes\n");
        return 1;
    }
    return 0;
}
