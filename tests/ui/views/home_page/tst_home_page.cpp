#include "api/api_exchange.h"
#include "api_fixture.h"
#include "barcodes/in_store_label.h"
#include "box_store/file_layer.h"
#include "connectivity/connectivity.h"
#include "log_capture.h"
#include "native_keys.h"
#include "quick_text_layout.h"
#include "root_view.h"
#include "settings/settings_store.h"
#include "test_http_server.h"
#include "ui/providers/check_screen_state.h"
#include "ui/providers/language_provider.h"
#include "ui/screen_stack/screen_stack.h"
#include "ui/views/home_page/home_page_controller.h"
#include "ui/views/home_page/item_card_sizes.h"
#include "ui/views/home_page/scanner_input.h"
#include "window/frame_requests.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace
{
QByteArray itemReply(const QByteArray &name, const QByteArray &prices)
{
    return TestHttpServer::response(200,
        R"({"code":0,"message":"OK","data":{"id":1,"name":")" + name + R"(","sku":"SKU-)" + name
            + R"(","prices":[)" + prices + "]}}");
}

QByteArray threePrices()
{
    return R"({"name":"Retail","value":12345.5},{"name":"Card","value":0},)"
           R"({"name":"","value":1234.567})";
}

QString failureScreenPath(const QString &name)
{
    return QStringLiteral(PC_TEST_DATA_DIR "/failure_screen/") + name;
}

// A server's reply, or what the failure screen shows of it, from tests/data/failure_screen.
QString failureScreenFixture(const QString &name)
{
    QFile file(failureScreenPath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

const QByteArray otherRefusal = R"({"code":7,"message":"Branch closed","data":null})";

// One key press as X11 reports it: the XKB keycode of the key's place, the modifiers held,
// and the text that the active layout made of it.
struct KeyPress {
    quint32 keycode;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int key = 0;
};

// Where each printable character sits on a US keyboard, as XKB keycodes, and what a Russian
// layout types at that place.
struct UsPlace {
    quint32 keycode;
    bool shift;
    QChar russian;
};

std::optional<UsPlace> usPlace(QChar c)
{
    struct RowOfKeys {
        quint32 first;
        const char *plain;
        const char *shifted;
        const char16_t *russian;
    };
    static const RowOfKeys rows[] = {
        { 10, "1234567890-=", "!@#$%^&*()_+", u"1234567890-=" },
        { 24, "qwertyuiop[]", "QWERTYUIOP{}", u"йцукенгшщзхъ" },
        { 38, "asdfghjkl;'`", "ASDFGHJKL:\"~", u"фывапролджэё" },
        { 52, "zxcvbnm,./", "ZXCVBNM<>?", u"ячсмитьбю." },
    };
    for (const RowOfKeys &row : rows) {
        for (int i = 0; row.plain[i]; ++i) {
            if (c == QLatin1Char(row.plain[i]) || c == QLatin1Char(row.shifted[i]))
                return UsPlace { row.first + i, c == QLatin1Char(row.shifted[i]),
                    QChar(row.russian[i]) };
        }
    }
    return std::nullopt;
}

enum class Layout { us, ru };

// The key presses of a scanner at its factory setting typing `code`; ASCII 29 as Ctrl+].
QList<KeyPress> scannerTypes(const QString &code, Layout layout)
{
    QList<KeyPress> presses;
    for (const QChar c : code) {
        if (c == QChar(29)) {
            presses << KeyPress { 35, Qt::ControlModifier, QString(QChar(29)) };
            continue;
        }
        const UsPlace place = *usPlace(c);
        const QChar typed = layout == Layout::us || !place.russian.isLetter()
            ? c
            : (place.shift ? place.russian.toUpper() : place.russian);
        presses << KeyPress { place.keycode, place.shift ? Qt::ShiftModifier : Qt::NoModifier,
            QString(typed) };
    }
    return presses;
}

const KeyPress returnKey { 36, {}, QStringLiteral("\r"), Qt::Key_Return };
const KeyPress keypadEnter { xkbKeypadEnter, Qt::KeypadModifier, QStringLiteral("\r"),
    Qt::Key_Enter };
const KeyPress tabKey { 23, {}, QStringLiteral("\t"), Qt::Key_Tab };
const KeyPress controlJ { 44, Qt::ControlModifier, QStringLiteral("\n"), Qt::Key_J };
const KeyPress controlKey { 37, Qt::ControlModifier, QString(), Qt::Key_Control };
#ifdef Q_OS_WIN
// A Windows keyboard has no line-feed key: a scanner ends with a line feed as Ctrl+J there.
const QList<KeyPress> lineFeed { controlKey, controlJ };
#else
const KeyPress linefeedKey { 109, {}, QStringLiteral("\n") };
const QList<KeyPress> lineFeed { linefeedKey };
#endif

const QString serverSilentRu
    = QStringLiteral("Сервер цен не отвечает. Пожалуйста, обратитесь к сотруднику магазина.");
const QString serverSilentUz
    = QStringLiteral("Narxlar serveri javob bermayapti. Iltimos, do'kon xodimiga murojaat qiling.");
const QString notShownRu
    = QStringLiteral("Не удалось показать цену. Пожалуйста, обратитесь к сотруднику магазина.");
const QString notShownUz
    = QStringLiteral("Narxni ko'rsatib bo'lmadi. Iltimos, do'kon xodimiga murojaat qiling.");
const QString signInAgainRu
    = QStringLiteral("Сотрудник магазина должен заново выполнить вход на этом устройстве.");
const QString signInAgainUz
    = QStringLiteral("Do'kon xodimi bu qurilmada tizimga qayta kirishi kerak.");
const QByteArray tokenRefusal = R"({"code":10002,"message":"Unauthorized","data":null})";
const QString tokenRefusedLine = QStringLiteral(
    "the organisation server refuses this device's token: the device must be signed in again");
} // namespace

Q_DECLARE_METATYPE(KeyPress)

// The price check screen as the kiosk shows it: the real root view with a signed-in device,
// codes typed into the window as a scanner types them, lookups answered by a local server.
class TestHomePage : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    // Reply per scanned code; unknown codes are refused as not found.
    QHash<QString, ScriptedReply> m_replies;
    RootView m_view;
    QQuickWindow *m_window = nullptr;

    QQuickItem *page() const { return m_view.item(QStringLiteral("homePage")); }
    QString text(const char *name) const { return textOf(page(), QString::fromLatin1(name)); }
    bool shown(const char *name) const
    {
        QQuickItem *item = findItem(page(), QString::fromLatin1(name));
        return item && item->isVisible();
    }
    HomePageController *controller() const { return page()->findChild<HomePageController *>(); }
    QQuickItem *input() const { return findItem(page(), "barcodeInput"); }

    // Types the (ASCII) characters without Enter, one key press each.
    void type(const QString &characters) { m_view.type(characters); }

    // Types the code and Enter, and waits until `lookups` lookups have finished.
    bool scan(const QString &code, int lookups = 1)
    {
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(code);
        QTest::keyClick(m_window, Qt::Key_Return);
        return QTest::qWaitFor([&] { return finished.size() >= lookups; }, 10000);
    }

    bool inputReady() const
    {
        return input()->property("text").toString().isEmpty() && input()->hasActiveFocus();
    }

    void press(const QList<KeyPress> &presses)
    {
        for (const KeyPress &p : presses) {
            const quint32 scanCode = nativeScanCode(p.keycode);
            QKeyEvent down(QEvent::KeyPress, p.key, p.modifiers, scanCode, 0, 0, p.text);
            QCoreApplication::sendEvent(m_window, &down);
            QKeyEvent up(QEvent::KeyRelease, p.key, p.modifiers, scanCode, 0, 0, p.text);
            QCoreApplication::sendEvent(m_window, &up);
        }
    }

    // The codes the server was asked for, in order.
    QStringList askedFor() const { return askedBarcodes(m_server.requests); }

    // Presses the keys, then waits until `lookups` lookups have ended and a while longer, so
    // that a lookup too many would be seen. Sorted: overlapping requests arrive in any order.
    QStringList askedAfter(const QList<KeyPress> &presses, int lookups)
    {
        m_server.requests.clear();
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        press(presses);
        if (!QTest::qWaitFor([&] { return finished.size() >= lookups; }, 10000))
            return { QStringLiteral("(lookups did not end)") };
        QTest::qWait(100);
        QStringList asked = askedFor();
        asked.sort();
        return asked;
    }

    void tapFlag()
    {
        QQuickItem *flag = findItem(page(), "flagButton");
        QTest::mouseClick(m_window, Qt::LeftButton, {},
            flag->mapToScene(QPointF(flag->width() / 2, flag->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        // As the kiosk's main does, before the first window.
        askForFramesWithoutIdleWait();
        openSettings();
        setSignedIn(m_server.url());
        SavedData::organisationId = QStringLiteral("ORG-7");
        SavedData::branchName = QStringLiteral("Chilonzor");
        m_server.setHandler([this](const RecordedRequest &request) {
            return m_replies.value(askedBarcode(request), ScriptedReply { notFoundReply() });
        });
        m_replies.insert(QStringLiteral("4780001"), { itemReply("Milk", threePrices()) });

        QVERIFY((m_window = m_view.open()));
        QCOMPARE(m_window->title(), QString());
        QCOMPARE(m_window->size(), QSize(1280, 800));
        QVERIFY(page());
    }

    // Before the first scan: the picture and a blank line, the texts in Russian, the input
    // focused, the saved organisation and branch in the status bar.
    void startsWaitingForTheFirstScan()
    {
        QVERIFY(shown("barcodePicture"));
        QVERIFY(!shown("itemCard"));
        // The instruction stands in the middle, larger than any other text; not twice.
        QCOMPARE(text("searchMessageText"), QStringLiteral("Пожалуйста, отсканируйте штрих-код."));
        QVERIFY(!shown("subtitleText"));
        QVERIFY(!shown("searchCodeText"));
        QVERIFY(!shown("askStaffText"));
        const auto pixels = [this](const char *name) {
            return findItem(page(), QString::fromLatin1(name))
                ->property("font")
                .value<QFont>()
                .pixelSize();
        };
        QVERIFY(pixels("searchMessageText") > pixels("titleText"));
        // The picture in the texts' colour, plain against the background, not the pale card's.
        QCOMPARE(findItem(page(), "barcodePicture")->property("color").value<QColor>(),
            CheckScreenState::instance()->theme().textColor);
        QCOMPARE(text("titleText"), QStringLiteral("Проверка цены"));
        QCOMPARE(text("orgIdText"), QStringLiteral("Орг ИД: ORG-7"));
        QCOMPARE(text("branchText"), QStringLiteral("Филиал:   Chilonzor"));
        QTRY_VERIFY(inputReady());
    }

    // Also renders the screen for a person to look at.
    void knownCodeShowsTheCard()
    {
        QVERIFY(scan(QStringLiteral("4780001")));
        QVERIFY(shown("itemCard"));
        QVERIFY(!shown("barcodePicture"));
        QVERIFY(!shown("searchMessageText"));
        QCOMPARE(text("itemNameText"), QStringLiteral("Milk"));
        const QList<QQuickItem *> rows = findItems(page(), "priceRow", true);
        QCOMPARE(rows.size(), 3);
        const QStringList labels { "Retail:", "Card:", ":" };
        // One shape for every figure of the card: one with cents gives them all two decimals.
        const QStringList values { "12,345.50", "0.00", "1,234.57" };
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(textOf(rows[i], "priceLabelText"), labels[i]);
            QCOMPARE(textOf(rows[i], "priceValueText"), values[i]);
        }
        QCOMPARE(text("skuText"), QStringLiteral("SKU: SKU-Milk"));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: 4780001"));
        QVERIFY(inputReady());
        m_window->update();
        const QImage image = m_window->grabWindow();
        QCOMPARE(image.size(), QSize(1280, 800));
        QVERIFY(image.save(PC_BINARY_DIR "/screens_home_page.png"));
    }

    void failedLookupAfterSuccess_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("askStaff");

        QTest::newRow("not found")
            << "missing" << QByteArray() << QStringLiteral("Товар не найден!") << true;
        QTest::newRow("other refusal, its own words")
            << "closed" << TestHttpServer::response(400, otherRefusal)
            << QStringLiteral("Branch closed") << false;
        QTest::newRow("item without name, blank line")
            << "nameless" << itemReply("", threePrices()) << QString() << false;
    }

    void failedLookupAfterSuccess()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        if (!reply.isEmpty())
            m_replies.insert(code, { reply });
        QVERIFY(scan(QStringLiteral("4780001")));
        QVERIFY(shown("itemCard"));

        QVERIFY(scan(code));
        QVERIFY(!shown("itemCard"));
        QVERIFY(shown("barcodePicture"));
        QCOMPARE(text("searchMessageText"), message);
        QCOMPARE(shown("searchDetailText"), code == u"closed");
        // Which code it was, and where the screen cannot help, whom to ask.
        QVERIFY(shown("searchCodeText"));
        QCOMPARE(text("searchCodeText"), QStringLiteral("Штрих-код: ") + code);
        QFETCH(bool, askStaff);
        QCOMPARE(shown("askStaffText"), askStaff);
        if (askStaff)
            QCOMPARE(text("askStaffText"),
                QStringLiteral("Пожалуйста, обратитесь к сотруднику магазина."));
        QVERIFY(inputReady());
    }

    // A lookup that fails or is refused reads as a sentence in the current language, redrawn
    // on a switch, with the technical reason in small type beneath it; the stored message
    // stays as it came.
    void failuresReadAsSentences_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("linkUp");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("uzbek");
        QTest::addColumn<QString>("detail"); // a pattern, on the Russian screen
        // The same on the Uzbek and the English screen, where the words are the kiosk's own
        // (empty: the same as the Russian, a server's or the system's words).
        QTest::addColumn<QString>("detailUz");
        QTest::addColumn<QString>("detailEn");
        const auto refusal = [](int status, const QByteArray &body) {
            return TestHttpServer::response(status, body, "application/json; charset=utf-8");
        };
        const QByteArray closed = R"({"code":7,"message":"Филиал закрыт","data":null})";
        const QByteArray wordless = R"({"code":7,"data":null})";
        QTest::newRow("stopped server") << "stopped" << QByteArray() << true << serverSilentRu
                                        << serverSilentUz << "^Connection refused$"
                                        << ""
                                        << "";
        QTest::newRow("stopped server, no link up")
            << "stopped" << QByteArray() << false << QStringLiteral("Нет соединения с интернетом")
            << QStringLiteral("Internet aloqasi yo'q") << "^Connection refused$"
            << ""
            << "";
        QTest::newRow("silent server") << "silent" << QByteArray() << true << serverSilentRu
                                       << serverSilentUz << "^нет ответа в течение 300 мс$"
                                       << "^300 ms ichida javob yo‘q$"
                                       << "^no reply within 300 ms$";
        QTest::newRow("refusal with a message")
            << "refused" << refusal(400, closed) << true << QStringLiteral("Филиал закрыт")
            << QStringLiteral("Филиал закрыт")
            << QRegularExpression::escape(QString::fromUtf8(closed)) << ""
            << "";
        QTest::newRow("refusal without a message")
            << "refused" << refusal(400, wordless) << true << notShownRu << notShownUz
            << QRegularExpression::escape(QString::fromUtf8(wordless)) << ""
            << "";
        QTest::newRow("token refused, HTTP 401")
            << "refused" << refusal(401, tokenRefusal) << true << signInAgainRu << signInAgainUz
            << QRegularExpression::escape(QString::fromUtf8(tokenRefusal)) << ""
            << "";
        QTest::newRow("reply that is not JSON")
            << "refused" << TestHttpServer::response(200, "<html>") << true << notShownRu
            << notShownUz << "^ответ не является JSON: \\[json"
            << "^javob JSON emas: \\[json"
            << "^the reply is not JSON: \\[json";
        // The server's words on the main line exactly at their bound and one past it, the small
        // line past its own, and markup shown as the characters it is written with.
        for (const QString name : { "words_200", "words_201", "markup", "long" }) {
            const QString body = failureScreenFixture(name + ".json");
            const QString shown = failureScreenFixture(name + ".shown.txt");
            const QString detail = QFile::exists(failureScreenPath(name + ".detail.txt"))
                ? failureScreenFixture(name + ".detail.txt")
                : body;
            QTest::newRow(qPrintable("server's words: " + name))
                << "refused" << refusal(400, body.toUtf8()) << true << shown << shown
                << "^" + QRegularExpression::escape(detail) + "$"
                << ""
                << "";
        }
    }

    void failuresReadAsSentences()
    {
        QFETCH(QString, server);
        QFETCH(QByteArray, reply);
        QFETCH(bool, linkUp);
        QFETCH(QString, russian);
        QFETCH(QString, uzbek);
        QFETCH(QString, detail);
        QFETCH(QString, detailUz);
        QFETCH(QString, detailEn);
        const auto links = linkUp
            ? Connectivity::ConnectivityKinds { Connectivity::ConnectivityKind::ethernet }
            : Connectivity::ConnectivityKinds { Connectivity::ConnectivityKind::none };
        Connectivity::setSource([links] { return links; });
        const auto limit = ApiTimeLimit::priceLookup;
        if (server == u"stopped")
            m_server.close();
        if (server == u"silent") {
            ApiTimeLimit::priceLookup = std::chrono::milliseconds(300);
            m_replies.insert(server, { itemReply("Late", threePrices()), 3000 });
        }
        if (!reply.isEmpty())
            m_replies.insert(server, { reply });
        QVERIFY(scan(QStringLiteral("4780001")));
        const bool scanned = scan(server);
        ApiTimeLimit::priceLookup = limit;
        Connectivity::setSource({});
        if (server == u"stopped")
            QVERIFY(m_server.reopen());
        QVERIFY(scanned);

        QVERIFY(shown("barcodePicture"));
        QVERIFY(!shown("itemCard"));
        QCOMPARE(text("searchMessageText"), russian);
        QVERIFY(shown("searchDetailText"));
        const QString shownDetail = text("searchDetailText");
        QVERIFY2(
            shownDetail.contains(QRegularExpression(detail)), qPrintable(shownDetail.left(300)));
        // The server's words are drawn as the characters they hold, never as markup: as plain
        // text, and a line is as wide as its characters laid out by the same font engine
        // (markup taken as such would draw narrower, without its tags).
        for (const char *name : { "searchMessageText", "searchDetailText" }) {
            QQuickItem *line = findItem(page(), QString::fromLatin1(name));
            QCOMPARE(line->property("textFormat").toInt(), int(Qt::PlainText));
            if (line->property("lineCount").toInt() != 1)
                continue;
            const QList<QuickTextLine> literal
                = quickTextLines(line, line->property("text").toString());
            QCOMPARE(literal.size(), 1);
            const qreal drawn = line->property("contentWidth").toReal();
            QVERIFY2(qAbs(drawn - literal[0].width) < 0.5,
                qPrintable(QStringLiteral("%1 is %2 wide, its characters %3")
                               .arg(QString::fromLatin1(name))
                               .arg(drawn)
                               .arg(literal[0].width)));
        }
        QVERIFY(inputReady());

        QCOMPARE(text("searchCodeText"), QStringLiteral("Штрих-код: ") + server);
        QCOMPARE(shown("askStaffText"), !linkUp);

        // The small line follows the language where its words are ours, and stays as it came
        // where they are a server's or the system's.
        waitForTask(LanguageProvider::instance()->changeLanguageToUzbek());
        QCOMPARE(text("searchMessageText"), uzbek);
        if (detailUz.isEmpty())
            QCOMPARE(text("searchDetailText"), shownDetail);
        else
            QVERIFY2(text("searchDetailText").contains(QRegularExpression(detailUz)),
                qPrintable(text("searchDetailText")));
        waitForTask(LanguageProvider::instance()->changeLanguage(QStringLiteral("en")));
        const QString englishDetail = text("searchDetailText");
        if (detailEn.isEmpty())
            QCOMPARE(englishDetail, shownDetail);
        else
            QVERIFY2(
                englishDetail.contains(QRegularExpression(detailEn)), qPrintable(englishDetail));
        // The stored message is the description or the whole reply, as it came: in English.
        QVERIFY(CheckScreenState::instance()->searchMessage().startsWith(englishDetail.left(100)));
        waitForTask(LanguageProvider::instance()->changeLanguageToRussian());
        QCOMPARE(text("searchMessageText"), russian);
        QCOMPARE(text("searchDetailText"), shownDetail);
        // The technical line stays readable on the smallest screen.
        QVERIFY(findItem(page(), "searchDetailText")->property("font").value<QFont>().pixelSize()
            >= 12);

        // Back at the waiting look, a server known to be down or a device that must be signed
        // in again is said instead of the invitation to scan.
        const QString noLink = QStringLiteral("Нет соединения с интернетом");
        const bool known
            = russian == serverSilentRu || russian == signInAgainRu || russian == noLink;
        HomePageController::returnToIdle();
        QCOMPARE(text("searchMessageText"),
            known ? russian : QStringLiteral("Пожалуйста, отсканируйте штрих-код."));
        QCOMPARE(shown("askStaffText"), russian == noLink);
        QVERIFY(!shown("searchCodeText"));

        m_window->update();
        const QImage image = m_window->grabWindow();
        QVERIFY(image.save(QStringLiteral(PC_BINARY_DIR "/screens_failure_%1.png")
                               .arg(QString::fromLatin1(QTest::currentDataTag())
                                        .replace(QRegularExpression("[^A-Za-z0-9]+"), "-"))));
    }

    // A withdrawn token is logged when the server starts refusing it and when it takes it
    // again, not at every scan; the device stays signed in all the while.
    void refusedTokenIsLoggedOncePerChange()
    {
        m_replies.insert(
            QStringLiteral("withdrawn"), { TestHttpServer::response(401, tokenRefusal) });
        QVERIFY(scan(QStringLiteral("4780001")));
        LogCapture log;
        for (const char *code : { "withdrawn", "withdrawn", "4780001", "missing", "withdrawn" })
            QVERIFY(scan(QString::fromLatin1(code)));
        const QStringList expected { tokenRefusedLine,
            QStringLiteral("the organisation server takes this device's token again"),
            tokenRefusedLine };
        QStringList told;
        for (const QString &line : log.lines()) {
            if (line.contains(QStringLiteral("this device's token")))
                told << line;
        }
        QCOMPARE(told, expected);
        QCOMPARE(text("searchMessageText"), signInAgainRu);
        QVERIFY(SavedData::isAuthenticated);
        QCOMPARE(SavedData::token, QStringLiteral("token"));
        QVERIFY(shown("barcodePicture"));
    }

    // The flag shows the language a tap goes to, and the taps go through every language in
    // turn: Russian, Uzbek, English and back. The shown texts follow each switch, and the
    // mapped message with them, while the stored message stays as it came.
    void flagGoesThroughEveryLanguage()
    {
        QVERIFY(scan(QStringLiteral("missing")));
        QCOMPARE(text("searchMessageText"), QStringLiteral("Товар не найден!"));
        QCOMPARE(findItem(page(), "flagImage")->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/assets/png/uzb.webp")));

        tapFlag();
        QTRY_COMPARE(text("searchMessageText"), QStringLiteral("Tovar topilmadi!"));
        QCOMPARE(LanguageProvider::instance()->currentLanguage(), 2);
        QCOMPARE(SavedData::language, 2);
        QCOMPARE(CheckScreenState::instance()->searchMessage(), QStringLiteral("item_not_found"));
        QCOMPARE(text("titleText"), QStringLiteral("Narxni tekshirish"));
        QCOMPARE(text("branchText"), QStringLiteral("Filial:   Chilonzor"));
        // English has no flag here: its name in a frame instead.
        QVERIFY(!findItem(page(), "flagImage")->isVisible());
        QVERIFY(findItem(page(), "languageNameMark")->isVisible());
        QCOMPARE(text("languageNameText"), QStringLiteral("English"));
        QTRY_VERIFY(inputReady());

        tapFlag();
        QTRY_COMPARE(text("searchMessageText"), QStringLiteral("Item not found!"));
        QCOMPARE(text("titleText"), QStringLiteral("Price Check"));
        QCOMPARE(SavedData::language, 0);
        QCOMPARE(findItem(page(), "flagImage")->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/assets/png/rus.webp")));
        QVERIFY(findItem(page(), "flagImage")->isVisible());

        tapFlag();
        QTRY_COMPARE(text("searchMessageText"), QStringLiteral("Товар не найден!"));
        QCOMPARE(SavedData::language, 1);
    }

    // A save that fails leaves the screen as it was and says so, as every failed save does.
    void failedSwitchChangesNothingAndSaysSo()
    {
        QVERIFY(scan(QStringLiteral("missing")));
        LogCapture log;
        box::testing::failNextWrites();
        tapFlag();
        QTRY_VERIFY(findItem(m_window->contentItem(), QStringLiteral("messageDialog")));
        box::testing::clearFaults();
        QCOMPARE(textOf(findItem(m_window->contentItem(), QStringLiteral("messageDialog")),
                     QStringLiteral("dialogText")),
            QStringLiteral("Неизвестная ошибка"));
        QCOMPARE(text("titleText"), QStringLiteral("Проверка цены"));
        QCOMPARE(SavedData::language, 1);
        QCOMPARE(LanguageProvider::instance()->languageName(), QStringLiteral("ru"));
        QVERIFY(log.lines().join(u'\n').contains(
            QStringLiteral("language_provider --> change language --> error --> ")));
        ScreenStack::instance()->pop();
    }

    // The screen's return to its waiting look brings the device's language back, unless the
    // setting keeps the customer's.
    void idleReturnBringsTheDefaultLanguageBack_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("back to the default") << false;
        QTest::newRow("kept") << true;
    }

    void idleReturnBringsTheDefaultLanguageBack()
    {
        QFETCH(bool, keep);
        SavedData::keepCustomerLanguage = keep;
        const qint64 idle = SavedData::idleSeconds;
        SavedData::idleSeconds = 1;
        // A tap alone, with no scan after it, starts the wait too.
        tapFlag();
        QTRY_COMPARE(text("titleText"), QStringLiteral("Narxni tekshirish"));
        QVERIFY(HomePageController::idleTimer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(HomePageController::idleTimer()->isActive(), false, 3000);
        QTRY_COMPARE(text("titleText"),
            keep ? QStringLiteral("Narxni tekshirish") : QStringLiteral("Проверка цены"));
        QCOMPARE(SavedData::language, keep ? 2 : 1);
        SavedData::idleSeconds = idle;
        SavedData::keepCustomerLanguage = false;
        if (keep)
            waitForTask(LanguageProvider::instance()->changeLanguageToRussian());
    }

    // Scanners end a code with Return or with Enter on the keypad, as they are set up.
    void eitherEnterKeyEndsACode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("code");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "4780031";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "4780032";
    }
    void eitherEnterKeyEndsACode()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, code);
        m_server.requests.clear();
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(code);
        QVERIFY(m_window->activeFocusItem());
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(m_server.requests[0].target, "/priceCheck?barcode=" + code.toLatin1());
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), code);
    }

    // A scanner's empty read (a bare Enter) or blanks alone are no scan: nothing is asked,
    // nothing logged, and the card stays as it was.
    void emptyOrBlankCodeIsIgnored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("bare Enter") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }

    void emptyOrBlankCodeIsIgnored()
    {
        QFETCH(QString, typed);
        QVERIFY(scan(QStringLiteral("4780001")));
        m_server.requests.clear();
        LogCapture log;
        QSignalSpy changed(CheckScreenState::instance(), &CheckScreenState::lookupChanged);
        type(typed);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTest::qWait(200);
        QCOMPARE(m_server.requests.size(), 0);
        QVERIFY(!log.lines().contains(QStringLiteral("barcode: ") + typed));
        QCOMPARE(changed.size(), 0);
        QVERIFY(shown("itemCard"));
        QCOMPARE(text("itemNameText"), QStringLiteral("Milk"));
        QTRY_VERIFY(inputReady());
    }

    // From the frame after Enter the card shows the new code being looked up, never the item
    // before; after a second without a reply a calm line says the server is slow; the reply
    // replaces both. A repeat scan of the same code goes through the same looking-up state.
    void aNewScanNeverShowsThePreviousItem()
    {
        m_replies.insert(QStringLiteral("held"), { itemReply("Yoghurt", threePrices()), 1600 });
        QVERIFY(scan(QStringLiteral("4780001")));
        QCOMPARE(text("itemNameText"), QStringLiteral("Milk"));
        // Every frame drawn from Enter to the reply: the card hidden, the code and the words.
        int frames = 0;
        QStringList wrong;
        const auto watching = connect(
            m_window, &QQuickWindow::afterRendering, this,
            [&] {
                if (CheckScreenState::instance()->hasItem())
                    return;
                ++frames;
                if (shown("itemCard") || shown("pricesList"))
                    wrong << QStringLiteral("the card of the item before");
                if (!shown("searchCodeText") || text("searchCodeText") != u"Штрих-код: held")
                    wrong << QStringLiteral("no code: ") + text("searchCodeText");
                if (text("searchMessageText") != u"Ищем цену…")
                    wrong << text("searchMessageText");
            },
            Qt::DirectConnection);
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(QStringLiteral("held"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(CheckScreenState::instance()->lookingUp());
        QVERIFY(!shown("itemCard"));
        QCOMPARE(text("searchMessageText"), QStringLiteral("Ищем цену…"));
        QVERIFY(!shown("slowText"));
        QVERIFY(!shown("askStaffText"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("slowText"), 1400);
        QCOMPARE(
            text("slowText"), QStringLiteral("Сервер отвечает медленно. Подождите, пожалуйста."));
        QVERIFY(!shown("itemCard"));
        QVERIFY(finished.wait(5000));
        disconnect(watching);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(frames > 0);
        QCOMPARE(text("itemNameText"), QStringLiteral("Yoghurt"));
        QVERIFY(!shown("slowText"));
        QVERIFY(!shown("searchCodeText"));

        // The same code again: the card goes while it is looked up, then comes back.
        m_replies.insert(QStringLiteral("held"), { itemReply("Yoghurt", threePrices()), 300 });
        type(QStringLiteral("held"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(!shown("itemCard"));
        QCOMPARE(text("searchMessageText"), QStringLiteral("Ищем цену…"));
        QVERIFY(finished.wait(5000));
        QVERIFY(shown("itemCard"));
        m_replies.remove(QStringLiteral("held"));
    }

    void pricesListRowsAndSeparators_data()
    {
        QTest::addColumn<QByteArray>("prices");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << QByteArray() << 0;
        QTest::newRow("one") << QByteArray(R"({"name":"Retail","value":5})") << 1;
        QTest::newRow("three") << threePrices() << 3;
    }

    void pricesListRowsAndSeparators()
    {
        QFETCH(QByteArray, prices);
        QFETCH(int, rows);
        const QString code = QStringLiteral("prices-%1").arg(rows);
        m_replies.insert(code, { itemReply("Bread", prices) });
        QVERIFY(scan(code));
        QVERIFY(shown("itemCard"));
        const QList<QQuickItem *> shownRows = findItems(page(), "priceRow", true);
        const QList<QQuickItem *> separators = findItems(page(), "priceSeparator", true);
        QCOMPARE(shownRows.size(), rows);
        QCOMPARE(separators.size(), qMax(0, rows - 1));
        // As tall as its rows and 1 px lines together; nothing between or around them.
        qreal height = separators.size();
        for (QQuickItem *row : shownRows)
            height += row->height();
        QQuickItem *list = findItem(page(), "pricesList");
        QTRY_COMPARE(list->height(), height);
        for (QQuickItem *separator : separators)
            QCOMPARE(separator->height(), 1.0);
    }

    // A new item with as many prices keeps the rows and changes only their texts, so that a
    // scan repaints only what differs; an item with fewer prices drops the rows left over.
    void priceRowsStayForTheNextItem()
    {
        m_replies.insert(QStringLiteral("rows-a"), { itemReply("Tea", threePrices()) });
        m_replies.insert(QStringLiteral("rows-b"),
            { itemReply("Milk",
                R"({"name":"Shop","value":7},{"name":"Card","value":0},{"name":"","value":1})") });
        m_replies.insert(
            QStringLiteral("rows-c"), { itemReply("Salt", R"({"name":"Bulk","value":3})") });
        const auto labels = [this] {
            QStringList texts;
            for (QQuickItem *label : findItems(page(), "priceLabelText", true))
                texts << label->property("text").toString();
            return texts;
        };
        QVERIFY(scan(QStringLiteral("rows-a")));
        QList<QPointer<QQuickItem>> rows;
        for (QQuickItem *row : findItems(page(), "priceRow", true))
            rows << row;
        QCOMPARE(rows.size(), 3);
        QVERIFY(scan(QStringLiteral("rows-b")));
        const QList<QQuickItem *> now = findItems(page(), "priceRow", true);
        QCOMPARE(now.size(), 3);
        for (qsizetype i = 0; i < rows.size(); ++i)
            QVERIFY2(rows[i] && rows[i] == now[i], "a price row was made anew");
        QCOMPARE(labels(), QStringList({ "Shop:", "Card:", ":" }));
        QVERIFY(scan(QStringLiteral("rows-c")));
        QTRY_COMPARE(findItems(page(), "priceRow", true).size(), 1);
        QCOMPARE(labels(), QStringList({ "Bulk:" }));
    }

    // The card's sizes are worked out once per item: the next item with as many prices leaves
    // them as they are, even for a wider code, which the line under the prices must take
    // without a moment on two lines (that would change the room for the prices and redraw
    // every row twice). Proportional digits: the code of 4s is wider than the code of 1s.
    void sizesStayForACodeOfAnotherWidth()
    {
        const QString narrow = QStringLiteral("1111111111111");
        const QString wide = QStringLiteral("4444444444444");
        m_replies.insert(narrow, { itemReply("Tea", threePrices()) });
        m_replies.insert(wide, { itemReply("Salt", threePrices()) });
        QVERIFY(scan(narrow));
        auto *sizes = page()->findChild<ItemCardSizes *>();
        QVERIFY(sizes);
        const qreal valueSize = sizes->valueSize();
        QSignalSpy changes(sizes, &ItemCardSizes::sizesChanged);
        QVERIFY(scan(wide));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: ") + wide);
        QVERIFY(scan(narrow));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(sizes->valueSize(), valueSize);
        QCOMPARE(findItem(page(), "scannedBarcodeText")->property("lineCount").toInt(), 1);
    }

    // The input is emptied when a code is submitted, so characters of the next code that
    // arrive while the lookup runs are kept.
    void charactersTypedDuringALookupAreKept()
    {
        m_replies.insert(QStringLiteral("slow"), { itemReply("Slow", threePrices()), 500 });
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(QStringLiteral("slow"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(input()->property("text").toString(), QString());
        type(QStringLiteral("478"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(text("itemNameText"), QStringLiteral("Slow"));
        QCOMPARE(input()->property("text").toString(), QStringLiteral("478"));
        QVERIFY(input()->hasActiveFocus());

        QVERIFY(scan(QStringLiteral("0001")));
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), QStringLiteral("4780001"));
        QVERIFY(inputReady());
    }

    // Nothing visible changes while a code's digits go into the hidden input, so no frame is
    // drawn then; after Enter only the code being looked up and then the outcome are drawn.
    void framesOnlyForTheOutcome()
    {
        const QString code = QStringLiteral("4780002");
        m_replies.insert(code, { itemReply("Tea", threePrices()), 50 });
        QVERIFY(scan(QStringLiteral("4780001")));
        int frames = 0;
        int framesBeforeOutcome = 0;
        const auto counting = connect(
            m_window, &QQuickWindow::frameSwapped, this,
            [&] {
                ++frames;
                framesBeforeOutcome += CheckScreenState::instance()->scannedBarcode() != code;
            },
            Qt::DirectConnection);
        auto settle = [&] {
            for (int before = -1; before != frames;) {
                before = frames;
                QTest::qWait(150);
            }
        };
        settle();
        frames = framesBeforeOutcome = 0;

        type(code);
        settle();
        QCOMPARE(frames, 0);
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(finished.wait(10000));
        settle();
        disconnect(counting);
        // The looking-up state and the outcome are drawn; each of them takes two frames today
        // (a layout pass after the first), which the bench shows.
        QVERIFY2(frames >= 2 && frames <= 4, qPrintable(QString::number(frames)));
        QCOMPARE(framesBeforeOutcome, 0);
        QCOMPARE(text("itemNameText"), QStringLiteral("Tea"));
    }

    // The frame for a change is asked for without Qt's idle wait (the platform window's
    // update timer at 0 ms, not 5), and changes made in one pass of the event loop still come
    // out as one frame. (With as many prices as the item before: a change in their number
    // rebuilds the rows, and the rows set aside go in a later pass, which asks for one more
    // frame that draws nothing.)
    void burstOfChangesIsOneFrame()
    {
        QVERIFY(scan(QStringLiteral("4780001")));
        int frames = 0;
        const auto counting = connect(
            m_window, &QQuickWindow::frameSwapped, this, [&] { ++frames; }, Qt::DirectConnection);
        const auto settle = [&] {
            for (int before = -1; before != frames;) {
                before = frames;
                QTest::qWait(150);
            }
        };
        settle();
        frames = 0;

        ItemRecord item;
        item.sku = QStringLiteral("SKU-9");
        for (const QString &name : QStringList { "Bread", "Butter", "Cheese" }) {
            item.name = name;
            item.prices.clear();
            for (int i = 0; i < 3; ++i) // as many as Milk's
                item.prices << PriceRecord { name, double(name.size() + i) };
            CheckScreenState::instance()->setLookup(QStringLiteral("4780009"), QString(), item);
        }
        QList<int> waits;
        for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(m_window))
            waits << timer.interval;
        settle();
        disconnect(counting);
        QVERIFY2(!waits.isEmpty(), "no frame was asked for");
        QCOMPARE(waits, QList<int> { 0 });
        QCOMPARE(frames, 1);
        QCOMPARE(text("itemNameText"), QStringLiteral("Cheese"));
    }

    // Each end a scanner can be set to ends the code once; two codes never run together. The
    // keys carry their X11 keycodes and the text a Russian layout makes of them.
    void scannerEndsOfCode_data()
    {
        QTest::addColumn<QList<KeyPress>>("presses");
        QTest::addColumn<QStringList>("asked");
        const QString a = QStringLiteral("4603826693850");
        const QString b = QStringLiteral("SKU-1001");
        const QList<KeyPress> first = scannerTypes(a, Layout::ru);
        const QList<KeyPress> second = scannerTypes(b, Layout::ru);
        const QList<KeyPress> crLf { returnKey, controlKey, controlJ };
        const QStringList both { a, b };
        QTest::newRow("Return") << first + QList { returnKey } + second + QList { returnKey }
                                << both;
        QTest::newRow("keypad Enter")
            << first + QList { keypadEnter } + second + QList { keypadEnter } << both;
        QTest::newRow("Tab") << first + QList { tabKey } + second + QList { tabKey } << both;
        QTest::newRow("Ctrl+J") << first + QList { controlKey, controlJ } + second
                + QList { controlKey, controlJ }
                                << both;
        QTest::newRow("line feed") << first + lineFeed + second + lineFeed << both;
        QTest::newRow("CR LF, each pair once") << first + crLf + second + crLf << both;
        QTest::newRow("a lone line feed after CR LF still ends a code")
            << first + crLf + lineFeed << QStringList { a };
    }

    void scannerEndsOfCode()
    {
        QFETCH(QList<KeyPress>, presses);
        QFETCH(QStringList, asked);
        QCOMPARE(askedAfter(presses, asked.size()), asked);
        QVERIFY(inputReady());
    }

    // A marking code typed under a Russian layout: the separator is kept, the server is asked
    // for the GTIN, the card shows the code looked up, the log what was scanned.
    void markingCodeUnderRussianLayout()
    {
        m_replies.insert(QStringLiteral("4603826693850"), { itemReply("Marked", threePrices()) });
        const QString marking
            = QStringLiteral("]d20104603826693850215Qbag!") + QChar(29) + QStringLiteral("93Zjqw");
        LogCapture log;
        QCOMPARE(askedAfter(scannerTypes(marking, Layout::ru) + QList { returnKey }, 1),
            QStringList { QStringLiteral("4603826693850") });
        QCOMPARE(text("itemNameText"), QStringLiteral("Marked"));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: 4603826693850"));
        QVERIFY(log.lines().contains(
            QStringLiteral("barcode: ]d20104603826693850215Qbag!\u241D93Zjqw")));
        m_replies.remove(QStringLiteral("4603826693850"));
    }

    // A scanner set to the computer's own layout: AZERTY digits come with Shift. Read by US
    // places they would be punctuation; with the layout rule they are the layout's digits.
    void layoutRuleTakesTheLayoutsCharacters()
    {
        const QList<KeyPress> azertyDigits { { 10, Qt::ShiftModifier, QStringLiteral("1") },
            { 11, Qt::ShiftModifier, QStringLiteral("2") },
            { 24, Qt::NoModifier, QStringLiteral("a") }, returnKey };
        // And under a Russian layout, the Latin letters of a US key stay Latin.
        const QList<KeyPress> russianLetters
            = scannerTypes(QStringLiteral("SKU-1"), Layout::ru) + QList { returnKey };
        QCOMPARE(askedAfter(azertyDigits, 1), QStringList { QStringLiteral("!@q") });
        ScannerInput::setKeyRule(ScannerInput::KeyRule::activeLayout);
        const QStringList asked = askedAfter(azertyDigits + russianLetters, 2);
        ScannerInput::setKeyRule(ScannerInput::KeyRule::usPositions);
        QCOMPARE(asked, (QStringList { QStringLiteral("12a"), QStringLiteral("SKU-1") }));
    }

    // A shop's label for weighed goods: the item asked for by its code, its card with the
    // pack's weight and price (0.512 kg x 25,000 a kilogram) in each language; a price label
    // shows its printed price alone; the next plain code has no such line.
    void weighedLabelShowsWeightAndPackPrice()
    {
        SavedData::inStoreLabels
            = barcodes::parseLabelLayouts("20-24:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed").layouts;
        m_replies.insert(QStringLiteral("12345"),
            { itemReply(
                "Cheese", R"({"name":"Retail","value":25000},{"name":"Card","value":1})") });
        const auto rows = [this] {
            QStringList texts;
            for (QQuickItem *row : findItems(page(), "priceRow", true))
                texts << textOf(row, "priceLabelText") + u' ' + textOf(row, "priceValueText")
                        + (row->property("main").toBool() ? QStringLiteral(" (main)") : QString());
            return texts;
        };
        m_replies.insert(QStringLiteral("2512345000006"), { itemReply("Salad", threePrices()) });
        QVERIFY(scan(QStringLiteral("2012345005129")));
        QCOMPARE(askedFor().last(), QStringLiteral("12345"));
        QCOMPARE(text("itemNameText"), QStringLiteral("Cheese"));
        QVERIFY(shown("packLine"));
        QCOMPARE(text("packWeightText"), QStringLiteral("Вес: 0.512 кг"));
        // What the pack costs is the main figure; the prices a kilogram follow, marked so.
        QCOMPARE(rows(),
            QStringList(
                { "Цена упаковки: 12,800 (main)", "Retail за кг: 25,000", "Card за кг: 1" }));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: 12345"));
        tapFlag();
        QTRY_COMPARE(text("packWeightText"), QStringLiteral("Og'irligi: 0.512 kg"));
        QCOMPARE(rows(),
            QStringList(
                { "Qadoq narxi: 12,800 (main)", "Retail kg uchun: 25,000", "Card kg uchun: 1" }));
        tapFlag();
        QTRY_COMPARE(text("packWeightText"), QStringLiteral("Weight: 0.512 kg"));
        QCOMPARE(rows(),
            QStringList(
                { "Pack price: 12,800 (main)", "Retail per kg: 25,000", "Card per kg: 1" }));
        tapFlag();
        QTRY_COMPARE(text("packWeightText"), QStringLiteral("Вес: 0.512 кг"));

        // A printed price is what the pack costs; the item's prices follow, in one shape.
        QVERIFY(scan(QStringLiteral("2512345012344")));
        QCOMPARE(text("itemNameText"), QStringLiteral("Salad"));
        QVERIFY(!shown("packWeightText"));
        QCOMPARE(rows(),
            QStringList({ "Цена упаковки: 12.34 (main)", "Retail: 12,345.50", "Card: 0.00",
                ": 1,234.57" }));

        // A wrong check digit: asked for as scanned, no pack line.
        QVERIFY(scan(QStringLiteral("2512345012345")));
        QCOMPARE(askedFor().last(), QStringLiteral("2512345012345"));
        QVERIFY(scan(QStringLiteral("4780001")));
        QCOMPARE(text("itemNameText"), QStringLiteral("Milk"));
        QVERIFY(!shown("packLine"));
        QCOMPARE(findItem(page(), "packLine")->height(), 0.0);
        SavedData::inStoreLabels.clear();
        m_replies.remove(QStringLiteral("12345"));
        m_replies.remove(QStringLiteral("2512345000006"));
    }

    // A scanner set to send a symbology identifier before every code: the card shows the code
    // asked for without it; a text that only starts with "]" is asked for as it is. A GS1
    // DataBar with a net weight shows the weight and the pack's price like a weighed label.
    void symbologyIdentifiersAndNetWeight()
    {
        QVERIFY(scan(QStringLiteral("]E04780001")));
        QCOMPARE(askedFor().last(), QStringLiteral("4780001"));
        QCOMPARE(text("itemNameText"), QStringLiteral("Milk"));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: 4780001"));
        QVERIFY(!shown("packLine"));
        QVERIFY(scan(QStringLiteral("]C34780001")));
        QCOMPARE(askedFor().last(), QStringLiteral("]C34780001"));

        m_replies.insert(QStringLiteral("4603826693850"),
            { itemReply("Apples", R"({"name":"Per kg","value":14000})") });
        QVERIFY(scan(QStringLiteral("]e001046038266938503103000750")));
        QCOMPARE(askedFor().last(), QStringLiteral("4603826693850"));
        QCOMPARE(text("itemNameText"), QStringLiteral("Apples"));
        QCOMPARE(text("packWeightText"), QStringLiteral("Вес: 0.750 кг"));
        QCOMPARE(textOf(findItems(page(), "priceRow", true).value(0), "priceValueText"),
            QStringLiteral("10,500"));
        m_replies.remove(QStringLiteral("4603826693850"));
    }

    // A scanner that types its digits on the keypad: with Num Lock on X11 reports the digits,
    // with Num Lock off arrows, Home, End and page keys (no text), at the same keycodes.
    void keypadDigitsWhateverNumLock_data()
    {
        QTest::addColumn<QList<KeyPress>>("presses");
        QTest::addColumn<QString>("asked");
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        // 4 6 0 1 by place: keypad 4, 6, 0 and 1.
        const QList<KeyPress> numLockOn { { 83, keypad, "4", Qt::Key_4 },
            { 85, keypad, "6", Qt::Key_6 }, { 90, keypad, "0", Qt::Key_0 },
            { 87, keypad, "1", Qt::Key_1 } };
        const QList<KeyPress> numLockOff { { 83, keypad, "", Qt::Key_Left },
            { 85, keypad, "", Qt::Key_Right }, { 90, keypad, "", Qt::Key_Insert },
            { 87, keypad, "", Qt::Key_End } };
        QTest::newRow("Num Lock on") << numLockOn + QList { returnKey } << "4601";
        QTest::newRow("Num Lock off") << numLockOff + QList { returnKey } << "4601";
        QTest::newRow("Num Lock off, keypad Enter") << numLockOff + QList { keypadEnter } << "4601";
        QTest::newRow("Num Lock off, letters on the main block")
            << scannerTypes(QStringLiteral("SKU-"), Layout::ru) + numLockOff + QList { returnKey }
            << "SKU-4601";
        // The grey arrow keys beside the keypad are keys of their own: nothing in a code.
        QTest::newRow("grey arrow keys")
            << QList<KeyPress> { { 113, {}, "", Qt::Key_Left }, { 115, {}, "", Qt::Key_End } }
                + numLockOn + QList { returnKey }
            << "4601";
    }

    void keypadDigitsWhateverNumLock()
    {
        QFETCH(QList<KeyPress>, presses);
        QFETCH(QString, asked);
        QCOMPARE(askedAfter(presses, 1), QStringList { asked });
        QVERIFY(inputReady());
    }

    // An ALT code: Alt held, keypad digits, Alt let go. Windows then sends the character the
    // digits stand for, with no key (Qt's key 0); X11 sends nothing. Either way the digits
    // are no part of the code, and the character, where the platform gives it, is.
    void altCodes_data()
    {
        QTest::addColumn<QList<KeyPress>>("presses");
        QTest::addColumn<QString>("logged");
        const Qt::KeyboardModifiers altKeypad = Qt::AltModifier | Qt::KeypadModifier;
        const KeyPress alt { 64, Qt::AltModifier, "", Qt::Key_Alt };
        const QList<KeyPress> alt029 { alt, { 90, altKeypad, "", Qt::Key_Insert },
            { 88, altKeypad, "", Qt::Key_Down }, { 81, altKeypad, "", Qt::Key_PageUp } };
        const QList<KeyPress> alt029NumLock { alt, { 90, altKeypad, "", Qt::Key_0 },
            { 88, altKeypad, "", Qt::Key_2 }, { 81, altKeypad, "", Qt::Key_9 } };
        const KeyPress systemGs { 0, {}, QString(QChar(29)), 0 };
        const QList<KeyPress> serial
            = scannerTypes(QStringLiteral("0104603826693850215Qbag!"), Layout::us);
        const QList<KeyPress> tail = scannerTypes(QStringLiteral("93Zjqw"), Layout::us);
        QTest::newRow("the character Windows sends")
            << serial + alt029 + QList { systemGs } + tail + QList { returnKey }
            << QStringLiteral("barcode: 0104603826693850215Qbag!\u241D93Zjqw");
        QTest::newRow("the same with Num Lock on")
            << serial + alt029NumLock + QList { systemGs } + tail + QList { returnKey }
            << QStringLiteral("barcode: 0104603826693850215Qbag!\u241D93Zjqw");
        QTest::newRow("X11: no character") << serial + alt029 + tail
                + QList { returnKey } << QStringLiteral("barcode: 0104603826693850215Qbag!93Zjqw");
    }

    void altCodes()
    {
        QFETCH(QList<KeyPress>, presses);
        QFETCH(QString, logged);
        LogCapture log;
        QCOMPARE(askedAfter(presses, 1), QStringList { QStringLiteral("4603826693850") });
        QVERIFY2(log.lines().contains(logged), qPrintable(log.lines().join(u'\n')));
    }

    // With a gap set, a code without an end key ends when no key has come for that long; the
    // end key of a scanner that sends one still ends its code once. With no gap (the default)
    // a code waits for its end key however slowly it is typed.
    void scanEndGap()
    {
        SavedData::scanEndGapMs = 100;
        QCOMPARE(askedAfter(scannerTypes(QStringLiteral("4780001"), Layout::ru), 1),
            QStringList { QStringLiteral("4780001") });
        QVERIFY(inputReady());
        QCOMPARE(
            askedAfter(scannerTypes(QStringLiteral("SKU-1"), Layout::us) + QList { returnKey }, 1),
            QStringList { QStringLiteral("SKU-1") });
        QTest::qWait(300);
        QCOMPARE(askedFor(), QStringList { QStringLiteral("SKU-1") });

        SavedData::scanEndGapMs = 0;
        m_server.requests.clear();
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        for (const KeyPress &key : scannerTypes(QStringLiteral("4780001"), Layout::us)) {
            press({ key });
            QTest::qWait(150); // a person typing slowly
        }
        QCOMPARE(finished.size(), 0);
        QCOMPARE(askedAfter({ returnKey }, 1), QStringList { QStringLiteral("4780001") });
    }

    // A reply for an older code that arrives after a newer code was submitted is dropped.
    void overlappingLookupsEndOnTheLastCode()
    {
        m_replies.insert(QStringLiteral("first"), { itemReply("First", threePrices()), 800 });
        m_replies.insert(QStringLiteral("second"), { itemReply("Second", threePrices()) });
        LogCapture log;
        QStringList outcomes;
        const auto storing
            = connect(CheckScreenState::instance(), &CheckScreenState::lookupChanged, this, [&] {
                  auto *state = CheckScreenState::instance();
                  if (!state->lookingUp())
                      outcomes << state->currentItem().name;
              });
        type(QStringLiteral("first"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(scan(QStringLiteral("second"), 2));
        disconnect(storing);
        QCOMPARE(text("itemNameText"), QStringLiteral("Second"));
        QCOMPARE(text("scannedBarcodeText"), QStringLiteral("Штрих-код: second"));
        QCOMPARE(outcomes, QStringList { QStringLiteral("Second") });
        QVERIFY(log.lines().contains(QStringLiteral("barcode: first")));
        QVERIFY(log.lines().contains(QStringLiteral("barcode: second")));
        QVERIFY(inputReady());
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
