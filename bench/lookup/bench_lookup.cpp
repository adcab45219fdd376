// Lookup latency and memory: 1,000 lookups through ItemRepository beside 1,000 plain HTTP GETs
// of the same address over a raw socket (a new connection each), against demo-backoffice on
// 127.0.0.1; then the same GET on a network client per request (a new connection, and over
// HTTPS a new TLS handshake, each time) against one shared client (connections kept open),
// over HTTP and over HTTPS with a test certificate made for the run; then resident memory
// before and after 10,000 lookups.
#include "api/item/item_api.h"
#include "api/item/item_repository.h"
#include "bench_support.h"
#include "process_figures.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>
#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int rounds = 1000;
constexpr int memoryRounds = 10000;
constexpr int clientRounds = 500;
const QString barcode = QStringLiteral("4603826693850");

// One request on a fresh blocking socket, and its whole answer.
QByteArray rawExchange(quint16 port, const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        qFatal("cannot connect to the back office");
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), 0);
        if (n <= 0)
            qFatal("send failed");
        sent += n;
    }
    // Read the head, then as many body bytes as Content-Length says: the server may keep the
    // connection open.
    QByteArray reply;
    char buffer[16384];
    qsizetype wanted = -1;
    while (wanted < 0 || reply.size() < wanted) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, n);
        const qsizetype head = reply.indexOf("\r\n\r\n");
        if (wanted < 0 && head >= 0) {
            const qsizetype at = reply.toLower().indexOf("content-length:");
            if (at < 0 || at > head)
                qFatal("reply without Content-Length");
            const qsizetype end = reply.indexOf("\r\n", at);
            wanted = head + 4 + reply.mid(at + 15, end - at - 15).trimmed().toLongLong();
        }
    }
    ::close(fd);
    return reply;
}

QByteArray rawRequest(const char *method, const QByteArray &target, const QByteArray &body = {})
{
    QByteArray request = QByteArray(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        + "OrgID: demo\r\nBranch: 1\r\nAuthorization: " + SavedData::token.toLatin1()
        + "\r\nContent-Type: application/json\r\nUser-Agent: PriceChecker/1.0\r\nWarehouse: 1\r\n"
        + "Connection: close\r\n";
    if (!body.isEmpty())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

QUrl startBackOffice(QProcess &server, const QStringList &extra = {})
{
    server.start(QStringLiteral(DEMO_BACKOFFICE), QStringList { "--port", "0", "--quiet" } + extra);
    if (!server.waitForReadyRead(30000))
        qFatal("demo-backoffice did not start");
    return QUrl(QString::fromUtf8(server.readLine()).trimmed().mid(13));
}

// A key and a self-signed certificate for 127.0.0.1 in dir, which this process then trusts.
void makeTestCertificate(const QString &dir)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
            "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem" });
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        qFatal("openssl could not make a test certificate");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(dir + "/cert.pem"));
    QSslConfiguration::setDefaultConfiguration(tls);
}

QByteArray runToEnd(QNetworkReply *raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (reply->error() != QNetworkReply::NoError)
        qFatal("request failed: %s", qPrintable(reply->errorString()));
    return reply->readAll();
}

// The price check GET of base's server, with a token that server handed out.
QNetworkRequest priceCheckRequest(const QUrl &base)
{
    QNetworkAccessManager manager;
    QNetworkRequest signIn(base.resolved(QUrl(QStringLiteral("signIn"))));
    signIn.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QByteArray answer = runToEnd(
        manager.post(signIn, QByteArray(R"({"org_id":"demo","login":"demo","password":"demo"})")));
    const auto token = nlohmann::json::parse(answer.toStdString())["data"]["token"];
    QNetworkRequest request(QUrl(ItemApi::address(base.toString(), barcode)));
    request.setRawHeader("Authorization", QByteArray::fromStdString(token.get<std::string>()));
    request.setRawHeader("OrgID", "demo");
    request.setRawHeader("Branch", "1");
    return request;
}

// Per-request clients against one shared client, interleaved in blocks.
void compareClients(const char *name, const QNetworkRequest &request)
{
    QNetworkAccessManager shared;
    const auto perRequest = [&request] {
        QNetworkAccessManager own;
        return runToEnd(own.get(request));
    };
    const auto onShared = [&] { return runToEnd(shared.get(request)); };
    for (int i = 0; i < 20; ++i) {
        perRequest();
        onShared();
    }
    std::vector<double> fresh, kept;
    QElapsedTimer timer;
    for (int block = 0; block < clientRounds / 50; ++block) {
        for (int i = 0; i < 50; ++i) {
            timer.start();
            if (!perRequest().contains("\"code\":0"))
                qFatal("GET failed");
            fresh.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < 50; ++i) {
            timer.start();
            if (!onShared().contains("\"code\":0"))
                qFatal("GET failed");
            kept.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double freshP50 = bench::percentile(fresh, 50), freshP99 = bench::percentile(fresh, 99);
    const double keptP50 = bench::percentile(kept, 50), keptP99 = bench::percentile(kept, 99);
    std::printf("%s GET over %d requests each (ms)\n", name, clientRounds);
    std::printf("  a client per request (baseline): p50 %.3f  p99 %.3f\n", freshP50, freshP99);
    std::printf("  one shared client:               p50 %.3f  p99 %.3f\n", keptP50, keptP99);
    std::printf(
        "  ratio: p50 %.2fx  p99 %.2fx faster shared\n", freshP50 / keptP50, freshP99 / keptP99);
}

void lookupOnce()
{
    const ItemLookupResult result = waitForTask(ItemRepository().scanBarcode(barcode));
    if (!result.item)
        qFatal("lookup failed: %s", qPrintable(result.message));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Silence the per-lookup "ITEM FETCH" lines; they would time the terminal, not the lookup.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    QProcess server;
    const QUrl base = startBackOffice(server);
    const quint16 port = quint16(base.port());

    const QByteArray signIn = rawExchange(port,
        rawRequest("POST", "/signIn", R"({"org_id":"demo","login":"demo","password":"demo"})"));
    const auto reply
        = nlohmann::json::parse(signIn.mid(signIn.indexOf("\r\n\r\n") + 4).toStdString());
    SavedData::baseUrl = base.toString();
    SavedData::token = QString::fromStdString(reply["data"]["token"].get<std::string>());
    SavedData::organisationId = QStringLiteral("demo");
    SavedData::branchId = 1;

    const QByteArray get = rawRequest("GET", ItemApi::address("/", barcode).toLatin1());
    for (int i = 0; i < 50; ++i) { // warm both paths up
        rawExchange(port, get);
        lookupOnce();
    }

    // Interleaved in blocks, so that a change in machine load hits both sides alike.
    std::vector<double> raw, lookups;
    QElapsedTimer timer;
    for (int block = 0; block < rounds / 100; ++block) {
        for (int i = 0; i < 100; ++i) {
            timer.start();
            if (!rawExchange(port, get).contains("\"code\":0"))
                qFatal("raw GET failed");
            raw.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < 100; ++i) {
            timer.start();
            lookupOnce();
            lookups.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double rawP50 = bench::percentile(raw, 50), rawP99 = bench::percentile(raw, 99);
    const double p50 = bench::percentile(lookups, 50), p99 = bench::percentile(lookups, 99);
    std::printf("lookup latency over %d requests each (ms)\n", rounds);
    std::printf("  raw socket GET (baseline): p50 %.3f  p99 %.3f\n", rawP50, rawP99);
    std::printf("  ItemRepository.scanBarcode: p50 %.3f  p99 %.3f\n", p50, p99);
    std::printf("  ratio: p50 %.2fx  p99 %.2fx\n", p50 / rawP50, p99 / rawP99);

    compareClients("HTTP", priceCheckRequest(base));
    QTemporaryDir certificates;
    makeTestCertificate(certificates.path());
    QProcess tlsServer;
    const QUrl tlsBase = startBackOffice(tlsServer,
        { "--tls-cert", certificates.path() + "/cert.pem", "--tls-key",
            certificates.path() + "/key.pem" });
    compareClients("HTTPS", priceCheckRequest(tlsBase));
    tlsServer.kill();
    tlsServer.waitForFinished();

    const long before = bench::procStatusKiB("VmRSS");
    for (int i = 0; i < memoryRounds; ++i)
        lookupOnce();
    const long after = bench::procStatusKiB("VmRSS");
    std::printf("resident memory: %ld KiB before, %ld KiB after %d lookups (%+ld KiB)\n", before,
        after, memoryRounds, after - before);

    server.kill();
    server.waitForFinished();
    return 0;
}
