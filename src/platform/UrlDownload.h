#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
namespace FileIO {
class AtomicFile;
}

// One HTTP download, into memory or into a file, driven by the event loop so
// that the program stays responsive while it runs. Redirects are followed to
// http and https addresses only (never from https to http), at most
// kMaxRedirects times. The download fails when the server sends an error
// status, closes the connection before the announced length, or sends
// nothing for the stall time-out. A file is streamed into a temporary file
// beside its target and renamed over the target only when complete, so a
// failed or cancelled download leaves the target as it was and nothing else
// behind; memory stays flat whatever the size.
class UrlDownload : public QObject {
    Q_OBJECT
public:
    enum class Status { NotStarted, Running, Succeeded, Failed, Cancelled };

    static constexpr std::chrono::milliseconds kStallTimeout{30000};
    static constexpr int kMaxRedirects = 5;

    // `url` is the address as the program formed it; the error text shows it
    // as it stands.
    explicit UrlDownload(QString url, QObject* parent = nullptr);
    ~UrlDownload() override;
    UrlDownload(const UrlDownload&) = delete;
    UrlDownload& operator=(const UrlDownload&) = delete;

    // Set before starting.
    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }

    // Keeps the body in memory; more than `maxBytes` fails the download.
    void startToMemory(qint64 maxBytes);
    // Stores the body at `path`, replacing what is there once complete.
    void startToFile(const QString& path);
    // Stops a running download; it ends Cancelled and leaves nothing behind.
    void cancel();

    const QString& url() const { return m_url; }
    Status status() const { return m_status; }
    bool isFinished() const {
        return m_status != Status::NotStarted && m_status != Status::Running;
    }
    qint64 bytesReceived() const { return m_received; }
    qint64 bytesTotal() const { return m_total; } // -1 while unknown
    // The body of a download into memory.
    const QByteArray& data() const { return m_data; }
    // Why it failed: "Error downloading URL: <url>", or the file's error.
    const QString& errorMessage() const { return m_error; }

signals:
    void progress(qint64 received, qint64 total);
    // Emitted once, when the status leaves Running.
    void finished();

private:
    void start();
    void readHeaders();
    void readAvailable();
    void replyFinished();
    bool statusIsSuccess() const;
    void finish(Status status, const QString& error = {});

    QString m_url;
    Status m_status = Status::NotStarted;
    std::chrono::milliseconds m_stallTimeout = kStallTimeout;
    qint64 m_maxBytes = -1;
    qint64 m_received = 0;
    qint64 m_total = -1;
    QByteArray m_data;
    QString m_error;
    QTimer m_stallTimer;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_reply = nullptr;           // owned by the manager
    std::unique_ptr<FileIO::AtomicFile> m_file; // the target, while downloading to a file
    QString m_filePath;
};
