#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the download tests and the
// download benchmark. Each path answers with a prepared response, which can
// be cut short, stall, or come slowly; every request's path is recorded.
// Each connection serves one request and is then closed by the server.

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

class HttpStub : public QTcpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Instead of `body`: that many bytes of pattern(), made as they go.
        qint64 generatedSize = -1;
        QByteArrayList headers; // extra header lines, such as "Location: /x"
        // Without it the body ends where the connection closes.
        bool contentLength = true;
        // Body bytes sent before the server stops: it then keeps the
        // connection open (stall) or closes it (truncated body).
        qint64 stopAfter = -1;
        bool stall = false;
        // When above 0, one chunk goes out every `tickMs` milliseconds.
        int tickMs = 0;
    };

    static constexpr qint64 kChunk = 256 * 1024;

    // Byte `offset` onwards of the generated body: it repeats every
    // kPatternPeriod bytes, a period that no chunk size divides, so a lost,
    // doubled or reordered chunk shows. Slices of one block, so the server
    // is never the slower side.
    static constexpr qint64 kPatternPeriod = 1024 * 1024 + 7;
    static QByteArray pattern(qint64 offset, qint64 size) {
        static const QByteArray block = [] {
            QByteArray bytes(kPatternPeriod + kChunk, Qt::Uninitialized);
            for (qint64 i = 0; i < bytes.size(); ++i) {
                const quint64 at = quint64(i % kPatternPeriod);
                bytes[i] = char((at * 131) ^ (at >> 11));
            }
            return bytes;
        }();
        QByteArray bytes;
        bytes.reserve(size);
        while (bytes.size() < size) {
            const qint64 n = std::min(kChunk, size - bytes.size());
            bytes.append(block.constData() + (offset + bytes.size()) % kPatternPeriod, n);
        }
        return bytes;
    }

    HttpStub() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    // "http://127.0.0.1:<port>"
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void route(const QByteArray& path, const Response& response) { m_routes[path] = response; }
    const QStringList& requests() const { return m_requests; }

private:
    struct Sending {
        Response response;
        qint64 size = 0;
        qint64 limit = 0;
        qint64 sent = 0;
        bool done = false;
    };

    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->endsWith("\r\n\r\n"))
                return; // answered already
            request->append(socket->readAll());
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            request->truncate(end + 4);
            const QByteArray path = request->split(' ').value(1);
            m_requests << QString::fromLatin1(path);
            Response notFound;
            notFound.status = 404;
            notFound.body = "Not found";
            respond(socket, m_routes.value(path, notFound));
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void respond(QTcpSocket* socket, const Response& response) {
        auto state = std::make_shared<Sending>();
        state->response = response;
        state->size = response.generatedSize >= 0 ? response.generatedSize : response.body.size();
        state->limit =
            response.stopAfter >= 0 ? std::min(response.stopAfter, state->size) : state->size;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                          (response.status < 300 ? " OK" : " Other") + "\r\n";
        if (response.contentLength)
            head += "Content-Length: " + QByteArray::number(state->size) + "\r\n";
        for (const QByteArray& line : response.headers)
            head += line + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);

        const QPointer<QTcpSocket> guarded(socket);
        const auto sendChunk = [guarded, state] {
            QTcpSocket* s = guarded.data();
            if (!s || state->done)
                return;
            if (state->sent < state->limit) {
                const qint64 n = std::min(kChunk, state->limit - state->sent);
                const Response& r = state->response;
                s->write(r.generatedSize >= 0 ? pattern(state->sent, n)
                                              : r.body.mid(state->sent, n));
                state->sent += n;
            }
            if (state->sent >= state->limit) {
                state->done = true;
                if (!state->response.stall)
                    s->disconnectFromHost();
            }
        };
        if (response.tickMs > 0) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, sendChunk);
            timer->start(response.tickMs);
        } else {
            // Keeps about two chunks queued, so memory stays small however
            // large the body.
            connect(socket, &QTcpSocket::bytesWritten, socket, [guarded, sendChunk] {
                if (guarded && guarded->bytesToWrite() < 2 * kChunk)
                    sendChunk();
            });
        }
        sendChunk();
    }

    QHash<QByteArray, Response> m_routes;
    QStringList m_requests;
};
