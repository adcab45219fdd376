#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QUrl>
#include <memory>

// The floor of a scan on this stack, for bench/weak-device: the least a Qt Quick window does
// between Return and the item on screen. It signs in once at start, then on each Return sends
// the kiosk's GET (the same address and header fields, on one kept client) to the same back
// office and puts the item's name into its one Text. No settings, no log, no card: what the
// kiosk spends above this is its own.
//
//     bench_scan_floor --sign-in http://127.0.0.1:PORT [--org demo --login demo --password demo]
//
// Frames are asked for as the kiosk asks for them (no idle wait unless QT_QPA_UPDATE_IDLE_TIME
// says otherwise), with the software scene graph unless QT_QUICK_BACKEND names another, as the
// kiosk chooses on a machine without a GPU.
namespace
{
class FloorWindow : public QQuickWindow
{
public:
    FloorWindow(QNetworkAccessManager &client, QByteArray token, QString baseUrl)
        : m_client(client)
        , m_token(std::move(token))
        , m_baseUrl(std::move(baseUrl))
    {
    }

    QQuickItem *text = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            lookUp(std::exchange(m_code, QString()));
            return;
        }
        m_code += event->text();
    }

private:
    void lookUp(const QString &code)
    {
        QNetworkRequest request(QUrl(m_baseUrl + QStringLiteral("priceCheck?barcode=")
            + QString::fromLatin1(QUrl::toPercentEncoding(code))));
        request.setRawHeader("OrgID", "demo");
        request.setRawHeader("Branch", "1");
        request.setRawHeader("Authorization", m_token);
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("User-Agent", "PriceChecker/1.0");
        request.setRawHeader("Warehouse", "1");
        QNetworkReply *reply = m_client.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            const QJsonObject data
                = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
            text->setProperty("text", data.value("name").toString());
        });
    }

    QNetworkAccessManager &m_client;
    const QByteArray m_token;
    const QString m_baseUrl;
    QString m_code;
};
} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArrayLiteral("0"));
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption signIn(
        QStringLiteral("sign-in"), QStringLiteral("address"), QStringLiteral("url"));
    const QCommandLineOption org(
        QStringLiteral("org"), QStringLiteral("org"), QStringLiteral("id"), QStringLiteral("demo"));
    const QCommandLineOption login(QStringLiteral("login"), QStringLiteral("login"),
        QStringLiteral("name"), QStringLiteral("demo"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("password"),
        QStringLiteral("word"), QStringLiteral("demo"));
    parser.addOptions({ signIn, org, login, password });
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(signIn)) {
        err << "bench_scan_floor: --sign-in is needed\n";
        return 2;
    }

    QNetworkAccessManager client;
    QNetworkRequest request(QUrl(parser.value(signIn) + QStringLiteral("/signIn")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body { { "org_id", parser.value(org) }, { "login", parser.value(login) },
        { "password", parser.value(password) } };
    std::unique_ptr<QNetworkReply> reply(client.post(request, QJsonDocument(body).toJson()));
    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const QJsonObject data
        = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
    const QByteArray token = data.value("token").toString().toUtf8();
    const QString baseUrl = data.value("base_url_http").toString();
    if (token.isEmpty() || baseUrl.isEmpty()) {
        err << "bench_scan_floor: the sign-in was refused: " << reply->errorString() << "\n";
        return 1;
    }

    FloorWindow window(client, token, baseUrl);
    window.setTitle(QStringLiteral("scan floor"));
    window.setColor(Qt::white);
    window.resize(1280, 800);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nText { x: 40; y: 360; font.pixelSize: 40; text: \"Price\" }", QUrl());
    std::unique_ptr<QQuickItem> text(qobject_cast<QQuickItem *>(component.create()));
    if (!text) {
        err << "bench_scan_floor: " << component.errorString() << "\n";
        return 1;
    }
    text->setParentItem(window.contentItem());
    window.text = text.get();
    window.show();
    window.requestActivate();
    return app.exec();
}
