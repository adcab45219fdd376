#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QList<QByteArray> values(const QByteArray &name) const
    {
        QList<QByteArray> found;
        for (const auto &[n, v] : headers) {
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                found << v;
        }
        return found;
    }
    QByteArray value(const QByteArray &name) const { return values(name).value(0); }
    bool has(const QByteArray &name) const { return !values(name).isEmpty(); }
};

// What the server sends back: raw bytes, after an optional delay.
struct ScriptedReply {
    QByteArray bytes;
    int delayMs = 0;
    int trickleMs = 0; // when set, the bytes go out one at a time, this far apart
    qint64 streamBytes = 0; // filler sent after the bytes, as fast as the client takes it
    bool held = false; // when set, the bytes wait for TestHttpServer::releaseHeld()
};

// A real HTTP/1.1 server on 127.0.0.1 that a test scripts: every request is recorded and
// answered with the bytes the handler returns, then the connection is closed (unless
// keepAlive is set).
// Accepts plain TCP, or TLS once a configuration is set.
class TestTcpServer : public QTcpServer
{
public:
    std::optional<QSslConfiguration> tls;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!tls) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setSslConfiguration(*tls);
        socket->startServerEncryption();
        addPendingConnection(socket);
    }
};

class TestHttpServer
{
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    TestHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        m_firstPort = m_server.serverPort();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/")
            .arg(m_server.tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(port());
    }
    // Speaks HTTPS from now on, with this certificate and key.
    void useTls(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        m_server.tls = tls;
    }
    void close() { m_server.close(); }
    // Listens again, on the port it had at first, after close().
    bool reopen() { return m_server.listen(QHostAddress::LocalHost, m_firstPort); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Sends the replies held so far, to the clients still connected.
    void releaseHeld()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto &[socket, reply] : held)
            send(socket, reply);
    }
    // Requests whose replies are held, waiting for releaseHeld().
    qsizetype heldCount() const { return m_held.size(); }
    // Answers every request with the same reply.
    void reply(const QByteArray &bytes)
    {
        setHandler([bytes](const RecordedRequest &) { return ScriptedReply { bytes }; });
    }

    QList<RecordedRequest> requests;
    // Connections accepted so far.
    int connections = 0;
    // Leaves each connection open after its answer, and any "Connection: close" out of it.
    bool keepAlive = false;

    // A complete response with the given status, Content-Type (none when empty) and body.
    static QByteArray response(int status, const QByteArray &body,
        const QByteArray &contentType = "application/json", const QByteArray &extraHeaders = {})
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        if (!contentType.isEmpty())
            out += "Content-Type: " + contentType + "\r\n";
        out += extraHeaders;
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        return out + body;
    }
    static QByteArray redirect(int status, const QByteArray &location)
    {
        return response(status, {}, {}, "Location: " + location + "\r\n");
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                read(socket, *buffer);
            });
        }
    }

    void read(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({ lines[i].left(colon), lines[i].mid(colon + 1).trimmed() });
        }
        const qsizetype length = request.value("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        requests.append(request);
        const ScriptedReply reply = m_handler ? m_handler(request) : ScriptedReply {};
        QPointer<QTcpSocket> guarded(socket);
        if (reply.held) {
            m_held.append({ guarded, reply });
            return;
        }
        QTimer::singleShot(reply.delayMs, socket, [this, guarded, reply] { send(guarded, reply); });
    }

    void send(const QPointer<QTcpSocket> &socket, const ScriptedReply &reply)
    {
        if (!socket)
            return;
        if (reply.trickleMs > 0)
            trickle(socket, reply.bytes, reply.trickleMs);
        else if (reply.streamBytes > 0)
            stream(socket, reply.bytes, reply.streamBytes);
        else if (keepAlive)
            socket->write(QByteArray(reply.bytes).replace("Connection: close\r\n", ""));
        else
            finish(socket, reply.bytes);
    }

    static void finish(QTcpSocket *socket, const QByteArray &bytes)
    {
        socket->write(bytes);
        socket->disconnectFromHost();
    }

    void trickle(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs)
    {
        if (!socket)
            return;
        if (rest.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(rest.left(1));
        QTimer::singleShot(intervalMs, socket,
            [this, socket, rest = rest.mid(1), intervalMs] { trickle(socket, rest, intervalMs); });
    }

    // Writes the filler in blocks, each once the one before has left, and counts what went out.
    void stream(QTcpSocket *socket, const QByteArray &head, qint64 total)
    {
        auto left = std::make_shared<qint64>(total);
        const auto more = [this, socket, left] {
            if (socket->bytesToWrite() > 0)
                return;
            if (*left <= 0) {
                socket->disconnectFromHost();
                return;
            }
            const qint64 block = std::min<qint64>(*left, 256 * 1024);
            socket->write(QByteArray(block, ' '));
            *left -= block;
            streamed += block;
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        socket->write(head);
    }

public:
    // Filler bytes handed to the socket by streamed replies.
    qint64 streamed = 0;

private:
    TestTcpServer m_server;
    quint16 m_firstPort = 0;
    Handler m_handler;
    QList<std::pair<QPointer<QTcpSocket>, ScriptedReply>> m_held;
};
