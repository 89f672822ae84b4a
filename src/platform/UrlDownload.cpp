#include "platform/UrlDownload.h"

#include "platform/FileIO.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <utility>

namespace {

// How much the network layer may hold before it waits for us to read: keeps
// memory flat when the disk is slower than the network.
constexpr qint64 kReadBufferSize = 1 << 20;

bool isHttpScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

UrlDownload::UrlDownload(QString url, QObject* parent) : QObject(parent), m_url(std::move(url)) {
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { finish(Status::Failed); });
}

UrlDownload::~UrlDownload() {
    if (m_status == Status::Running) {
        const QSignalBlocker quiet(this);
        cancel();
    }
}

void UrlDownload::startToMemory(qint64 maxBytes) {
    m_maxBytes = maxBytes;
    start();
}

void UrlDownload::startToFile(const QString& path) {
    m_status = Status::Running;
    m_file = std::make_unique<FileIO::AtomicFile>(path);
    m_filePath = path;
    if (const auto failure = m_file->open()) {
        finish(Status::Failed, FileIO::failureMessage(path, *failure));
        return;
    }
    start();
}

void UrlDownload::start() {
    m_status = Status::Running;
    // The address is used as it stands; only what a URL cannot hold (such as
    // a blank) is escaped on the wire.
    const QUrl url(m_url, QUrl::TolerantMode);
    if (!url.isValid() || !isHttpScheme(url)) {
        finish(Status::Failed);
        return;
    }
    QNetworkRequest request(url);
    // Redirects stay on http and https (the network layer refuses other
    // schemes) and never go from https back to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The file is stored byte for byte as served, and its length checked
    // against what the server announced.
    request.setRawHeader("Accept-Encoding", "identity");

    m_manager = std::make_unique<QNetworkAccessManager>();
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferSize);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlDownload::readHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlDownload::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &UrlDownload::replyFinished);
    m_stallTimer.start(m_stallTimeout);
}

void UrlDownload::cancel() {
    if (m_status == Status::Running)
        finish(Status::Cancelled);
}

bool UrlDownload::statusIsSuccess() const {
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return code.isValid() && code.toInt() >= 200 && code.toInt() <= 299;
}

void UrlDownload::readHeaders() {
    m_stallTimer.start();
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code >= 300 && code <= 399)
        return; // a redirect, which the network layer follows
    if (!statusIsSuccess())
        return; // the error page is read and dropped; the end reports the failure
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_total = length.isValid() ? length.toLongLong() : -1;
    if (m_maxBytes >= 0 && m_total > m_maxBytes) {
        finish(Status::Failed);
        return;
    }
    emit progress(m_received, m_total);
}

void UrlDownload::readAvailable() {
    if (m_status != Status::Running || m_reply->bytesAvailable() <= 0)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (!statusIsSuccess())
        return;
    m_received += chunk.size();
    m_stallTimer.start();
    if (m_maxBytes >= 0 && m_received > m_maxBytes) {
        finish(Status::Failed);
        return;
    }
    if (m_file) {
        if (const auto failure =
                m_file->write(std::string_view(chunk.constData(), std::size_t(chunk.size())))) {
            finish(Status::Failed, FileIO::failureMessage(m_filePath, *failure));
            return;
        }
    } else {
        m_data.append(chunk);
    }
    emit progress(m_received, m_total);
}

void UrlDownload::replyFinished() {
    readAvailable();
    if (m_status != Status::Running)
        return;
    const bool complete = m_reply->error() == QNetworkReply::NoError && statusIsSuccess() &&
                          (m_total < 0 || m_received == m_total);
    if (!complete) {
        finish(Status::Failed);
        return;
    }
    if (m_file) {
        const std::unique_ptr<FileIO::AtomicFile> file = std::move(m_file);
        if (const auto failure = file->commit()) {
            finish(Status::Failed, FileIO::failureMessage(m_filePath, *failure));
            return;
        }
    }
    finish(Status::Succeeded);
}

void UrlDownload::finish(Status status, const QString& error) {
    if (m_status != Status::Running)
        return;
    m_status = status;
    if (status == Status::Failed)
        m_error = error.isEmpty() ? QStringLiteral("Error downloading URL: %1").arg(m_url) : error;
    m_stallTimer.stop();
    if (QNetworkReply* reply = std::exchange(m_reply, nullptr)) {
        // Aborting reports the end at once; this object no longer listens.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        // Drops the temporary file; the target keeps what it had.
        m_file->cancel();
        m_file.reset();
    }
    if (status != Status::Succeeded)
        m_data.clear();
    emit finished();
}
