#include "barcodes/pack_amount.h"
#include "connectivity/connectivity.h"
#include "layout_check.h"
#include "platform/app_identity.h"
#include "quick_items.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"
#include "ui/providers/check_screen_state.h"
#include "ui/providers/language_catalogue.h"
#include "ui/providers/language_provider.h"
#include "ui/providers/login_page_provider.h"
#include "ui/screen_stack/routes.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtCore/private/qabstractanimation_p.h>
#include <cstdio>
#include <functional>

// Draws every screen of the kiosk at every supported screen size and language, offscreen and
// in this one process, with the real QML: the price check screen in its states, the two login
// pages with long entries, the branch list, and each dialog. Each drawing is saved as a PNG
// (and a small copy for the contact sheets) and read back from the item tree by
// layout::check. Exits with 1 when anything is cut off, overlaps, or is missing.
namespace
{

const QList<QSize> kSizes { { 800, 480 }, { 1024, 600 }, { 1280, 720 }, { 1280, 800 },
    { 1366, 768 }, { 1920, 1080 }, { 2560, 1440 }, { 1080, 1920 }, { 800, 1280 } };

// What the price check screen asks of an item card (shares of rows, and of the screen's
// shorter side for the figures).
constexpr qreal kMostAroundCard = 0.03;
// A single price leaves the lines of a short name; several prices fill more.
constexpr qreal kMostEmptyInCardOnePrice = 0.55;
constexpr qreal kMostEmptyInCard = 0.4;
constexpr qreal kMostEmptyOnScreen = 0.2;
constexpr qreal kLeastLandscapeFigures = 0.18;
constexpr qreal kLeastPortraitFigures = 0.145;

const QString kPage = QStringLiteral("qrc:/qt/qml/PriceChecker/views/home_page/HomePage.qml");
const QString kDialogs = QStringLiteral("qrc:/qt/qml/PriceChecker/widgets/dialogs/");

// 60 characters that differ only in their last two.
QString branchName(int i)
{
    return QStringLiteral("Toshkent shahri Chilonzor tumani Bunyodkor shoh ko'chasi %1")
        .arg(i, 2, 10, QLatin1Char('0'));
}

QByteArray branchesReply()
{
    QByteArray data;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1)
            data += ',';
        data += QStringLiteral(R"({"id":%1,"name":"%2","price_type":1})")
                    .arg(i)
                    .arg(branchName(i))
                    .toUtf8();
    }
    return TestHttpServer::response(200, R"({"code":0,"message":"OK","data":[)" + data + "]}",
        "application/json; charset=utf-8");
}

QString repeatedTo(const QString &unit, int length)
{
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

ItemRecord item(const QString &name, const QList<PriceRecord> &prices)
{
    return ItemRecord { name, QStringLiteral("SKU-00012345"), prices };
}

// The demo back office's names of the three price types, the branch's (type 1) not first.
QList<PriceRecord> sixDigitPrices()
{
    return { { QStringLiteral("Оптовая цена"), 351'000, 2 },
        { QStringLiteral("Розничная цена"), 389'000.90, 1 },
        { QStringLiteral("Цена по карте"), 377'330.87, 3 } };
}

// Two lines of name on a landscape screen of 1280 px.
const QString kTwoLineName = QStringLiteral(
    "Сметана фермерская 20% 400 г в стеклянной банке, Тверская молочная ферма «Луговое»");

const QString kLongName = repeatedTo(
    QStringLiteral("Shokoladli muzqaymoq vanil va yong'oq bilan, katta oilaviy qadoq "), 120);

struct HomeState {
    const char *name;
    QString message;
    std::optional<ItemRecord> item;
    int prices = 0;
    QString code = QStringLiteral("4780012345678");
    // A weighed-goods label's weight, or its printed price.
    std::optional<barcodes::PackAmount> pack = std::nullopt;
    // The branch's price type picks a main price; 0: none of them (all alike).
    qint64 branchPriceType = 0;
    // A chain's money: two decimals always and a currency word after the amount.
    bool chainMoney = false;
    enum class Lookup { ended, underWay, slow } lookup = Lookup::ended;
    CheckScreenState::Service service = CheckScreenState::ServiceUp;
    // Figures wider than the five digits and cents the card's sizes are made for: the width
    // decides their size, not the share of the screen asked of one price.
    bool wideFigures = false;
};

QList<HomeState> homeStates()
{
    const double top = 999'999'999'999.99;
    const QList<PriceRecord> eight { { QStringLiteral("Chakana narx"), top },
        { QStringLiteral("Ulgurji narx"), 888'888'888'888.88 },
        { QStringLiteral("Karta bilan"), top }, { QStringLiteral("Aksiya"), 12'345.5 },
        { QStringLiteral("Klub kartasi"), top }, { QStringLiteral("Xodimlar uchun"), 0 },
        { QStringLiteral("Onlayn buyurtma narxi, yetkazib berish bilan"), top },
        { QStringLiteral(""), 1'234.57 } };
    return {
        { "home-idle", {}, std::nullopt, 0, QString() },
        { "home-1-price", {},
            item(QStringLiteral("Milk 3.2% 1 l"), { { QStringLiteral("Retail"), 12'345.5 } }), 1 },
        { "home-3-prices", {}, item(QStringLiteral("Bread, white"), eight.mid(0, 3)), 3 },
        // A name of three lines or more over one price, whose figures are the largest.
        { "home-1-price-long-name", {}, item(kLongName, eight.mid(3, 1)), 1 },
        { "home-6-prices", {}, item(kLongName, eight.mid(0, 6)), 6 },
        { "home-8-prices", {}, item(kLongName, eight), 8 },
        // Inter's figures are not all alike wide: this EAN-13 is wider than the one above.
        { "home-code-ean-13", {}, item(QStringLiteral("Bread, white"), eight.mid(0, 3)), 3,
            QStringLiteral("4603826693850") },
        // A Code 128 text or a marking code that is asked for as scanned.
        { "home-code-80-characters", {}, item(kLongName, eight.mid(0, 6)), 6,
            repeatedTo(QStringLiteral("0104603826693850215Qbag!93Zjqw"), 80) },
        // A weighed-goods label: its weight and the pack's price (up to 99.999 kg of the
        // dearest price) under six prices.
        { "home-weighed", {}, item(kLongName, eight.mid(0, 6)), 7, QStringLiteral("12345"),
            barcodes::PackAmount { barcodes::PackAmount::Kind::weight, 99'999, 3 } },
        // The same with what a shop weighs: a pack price first, two prices per kg.
        { "home-weighed-3-prices", {}, item(kTwoLineName, sixDigitPrices()), 4,
            QStringLiteral("12345"),
            barcodes::PackAmount { barcodes::PackAmount::Kind::weight, 1'512, 3 }, 1 },
        // Two lines of name and six-digit prices: the labels wrap between words only.
        { "home-2-line-name-6-digits", {}, item(kTwoLineName, sixDigitPrices()), 3 },
        { "home-2-line-name-6-digits-1-price", {}, item(kTwoLineName, sixDigitPrices().mid(1, 1)),
            1, QStringLiteral("4780012345678"), std::nullopt, 0, false, HomeState::Lookup::ended,
            CheckScreenState::ServiceUp, true },
        { "home-2-line-name-6-digits-2-prices", {}, item(kTwoLineName, sixDigitPrices().mid(0, 2)),
            2 },
        { "home-main-price", {}, item(kTwoLineName, sixDigitPrices()), 3,
            QStringLiteral("4780012345678"), std::nullopt, 1 },
        { "home-main-price-chain-money", {}, item(kTwoLineName, sixDigitPrices()), 3,
            QStringLiteral("4780012345678"), std::nullopt, 1, true },
        { "home-looking-up", {}, std::nullopt, 0, QStringLiteral("4603826693850"), std::nullopt, 0,
            false, HomeState::Lookup::underWay },
        { "home-server-slow", {}, std::nullopt, 0, QStringLiteral("4603826693850"), std::nullopt, 0,
            false, HomeState::Lookup::slow },
        { "home-idle-server-down", {}, std::nullopt, 0, QString(), std::nullopt, 0, false,
            HomeState::Lookup::ended, CheckScreenState::ServerDown },
        { "home-idle-no-link", {}, std::nullopt, 0, QString(), std::nullopt, 0, false,
            HomeState::Lookup::ended, CheckScreenState::NoLink },
        { "home-idle-sign-in-again", {}, std::nullopt, 0, QString(), std::nullopt, 0, false,
            HomeState::Lookup::ended, CheckScreenState::SignInRequired },
        { "home-not-found", QStringLiteral("item_not_found"), std::nullopt, 0 },
        { "home-server-message",
            repeatedTo(QStringLiteral("The organisation server refused the request because "
                                      "the branch price list is being rebuilt; try again. "),
                2000),
            std::nullopt, 0 },
    };
}

class ScreenMatrix
{
public:
    ScreenMatrix(QString out, bool sheets, bool figures)
        : m_out(std::move(out))
        , m_thumbs(sheets)
        , m_figures(figures)
    {
    }

    bool start()
    {
        const QByteArray signInReply = TestHttpServer::response(200,
            R"({"code":0,"message":"OK","data":{"token":"t","base_url_http":")"
                + m_server.url().toUtf8() + R"("}})",
            "application/json; charset=utf-8");
        m_server.setHandler([signInReply](const RecordedRequest &request) {
            return request.target == "/signIn" ? ScriptedReply { signInReply }
                                               : ScriptedReply { branchesReply() };
        });
        qputenv("PRICE_CHECKER_SIGN_IN_URL", m_server.url().toUtf8());
        Connectivity::setSource([] {
            return Connectivity::ConnectivityKinds { Connectivity::ConnectivityKind::ethernet };
        });

        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
        if (m_engine.rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            return false;
        return signIn();
    }

    int run(const QStringList &only)
    {
        QElapsedTimer timer;
        timer.start();
        // Every language the kiosk has, those of the translation files in its folders too.
        for (const QString &language : LanguageCatalogue::instance().names()) {
            setLanguage(language);
            for (const QSize &size : kSizes) {
                m_prefix = QStringLiteral("%1x%2-%3-")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(language);
                m_window->resize(size);
                settle("the window takes the size",
                    [&] { return m_window->contentItem()->size() == QSizeF(size); });
                m_only = only;
                drawHome();
                drawLogin();
            }
        }
        std::fprintf(stderr, "screens: %d drawings in %.1f s, %lld findings\n", m_drawn,
            timer.elapsed() / 1000.0, static_cast<long long>(m_findings));
        return m_findings == 0 ? 0 : 1;
    }

private:
    // Waits until `ready` holds; a screen that never gets there is a finding of its own.
    template <typename Ready> bool settle(const char *what, Ready ready, int timeoutMs = 5000)
    {
        if (QTest::qWaitFor(ready, timeoutMs))
            return true;
        std::fprintf(stdout, "%s%s: never happened\n", qPrintable(m_prefix), what);
        ++m_findings;
        return false;
    }

    QQuickItem *root() const { return m_window->contentItem(); }
    QQuickItem *loginPage() const { return findItem(root(), QStringLiteral("loginPage")); }
    LoginPageProvider *provider() const
    {
        return qvariant_cast<LoginPageProvider *>(loginPage()->property("provider"));
    }

    bool signIn()
    {
        QQuickItem *page = loginPage();
        if (!page)
            return false;
        const QStringList fields { "orgIdField", "loginField", "passwordField" };
        const QStringList entries { QStringLiteral("organisation-0000-0000-0000-000000000001"),
            QStringLiteral("shift.supervisor.chilonzor@example.uz"),
            QStringLiteral("a-forty-character-long-pass-phrase-0001") };
        for (int i = 0; i < fields.size(); ++i) {
            QQuickItem *input = findItem(findItem(page, fields[i]), QStringLiteral("fieldInput"));
            input->setProperty("text", entries[i]);
        }
        waitForTask(provider()->submitCredentials());
        return QTest::qWaitFor(
            [&] {
                return findItem(page, QStringLiteral("pageSwitcher"))->property("position") == 1.0;
            },
            10000);
    }

    static void setLanguage(const QString &name)
    {
        waitForTask(LanguageProvider::instance()->changeLanguage(name));
    }

    bool wanted(const char *name) const
    {
        if (m_only.isEmpty())
            return true;
        for (const QString &part : m_only)
            if (QString::fromLatin1(name).contains(part))
                return true;
        return false;
    }

    // Draws, saves and checks what the window shows now.
    void draw(const char *name, const std::function<QStringList()> &expectations = {})
    {
        const QImage image = m_window->grabWindow();
        QStringList findings = layout::check(m_window);
        if (expectations)
            findings << expectations();
        const QString file = m_prefix + QLatin1String(name);
        image.save(m_out + QLatin1Char('/') + file + QStringLiteral(".png"), "PNG", 80);
        if (m_thumbs)
            image.scaled(600, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(m_out + QStringLiteral("/thumbs/") + file + QStringLiteral(".png"));
        for (const QString &finding : findings)
            std::fprintf(stdout, "%s: %s\n", qPrintable(file), qPrintable(finding));
        m_findings += findings.size();
        ++m_drawn;
    }

    void drawHome()
    {
        ScreenEntry *entry
            = ScreenStack::instance()->push(ScreenStack::pageRoute(QUrl(kPage))).entry();
        QQuickItem *home = nullptr;
        if (!settle("home: the price check screen shows",
                [&] { return (home = entry->item()) != nullptr; }))
            return;
        for (const HomeState &state : homeStates()) {
            if (!wanted(state.name))
                continue;
            auto *look = CheckScreenState::instance();
            SavedData::currentPriceType = state.branchPriceType;
            if (state.chainMoney)
                SavedData::moneyShape
                    = MoneyShape { true, QStringLiteral("сум"), false, QString(QChar(0x00A0)) };
            look->setService(state.service);
            look->setLookup(state.code, state.message, state.item, CheckScreenState::NoNotice, {},
                {}, state.pack);
            SavedData::moneyShape = MoneyShape {};
            SavedData::currentPriceType = 1;
            if (state.lookup != HomeState::Lookup::ended) {
                // Under way after the item before: none of it may show.
                look->setLookup(
                    QStringLiteral("4780012345678"), {}, item(kTwoLineName, sixDigitPrices()));
                CheckScreenState::slowLookupMs
                    = state.lookup == HomeState::Lookup::slow ? 20 : 100'000;
                look->startLookup(state.code);
                if (state.lookup == HomeState::Lookup::slow)
                    settle("home-server-slow: the slow line shows",
                        [&] { return look->serverSlow(); });
                CheckScreenState::slowLookupMs = 100'000;
                if (state.lookup == HomeState::Lookup::underWay)
                    QTest::qWait(60); // past the short wait: the slow line must not come
            }
            draw(state.name, [&] { return homeExpectations(home, state); });
            look->setService(CheckScreenState::ServiceUp);
        }
        ScreenStack::instance()->pop();
        settle("home: the price check screen goes",
            [&] { return !findItem(root(), QStringLiteral("homePage")); });
    }

    QStringList homeExpectations(QQuickItem *home, const HomeState &state) const
    {
        QStringList findings;
        QQuickItem *band = findItem(home, QStringLiteral("middleBand"));
        QQuickItem *card = findItem(home, QStringLiteral("itemCard"));
        findings << layout::checkWhole(m_window,
            { findItem(home, QStringLiteral("flagButton")),
                findItem(home, QStringLiteral("statusDivider")) },
            findItem(home, QStringLiteral("statusBar")));
        if (!state.item || state.lookup != HomeState::Lookup::ended) {
            findings << layout::checkWhole(
                m_window, findItems(home, QStringLiteral("barcodePicture"), true), band);
            // What each state must say, whole (the server's own words end in "…" at the band's
            // end, on purpose).
            QStringList shownNames;
            if (state.message.isEmpty() || state.message == u"item_not_found")
                shownNames << QStringLiteral("searchMessageText");
            if (!state.code.isEmpty())
                shownNames << QStringLiteral("searchCodeText");
            if (state.lookup == HomeState::Lookup::slow)
                shownNames << QStringLiteral("slowText");
            if (state.message == u"item_not_found" || state.service == CheckScreenState::NoLink)
                shownNames << QStringLiteral("askStaffText");
            QList<QQuickItem *> lines;
            for (const QString &name : shownNames) {
                QQuickItem *line = findItem(home, name);
                if (!line || !line->isVisible())
                    findings << name + QStringLiteral(" is not shown");
                else
                    lines << line;
            }
            findings << layout::checkWhole(m_window, lines, band);
            if (state.lookup != HomeState::Lookup::ended
                && findItem(home, QStringLiteral("itemCard"))->isVisible())
                findings << QStringLiteral("the card of the item before shows during a lookup");
            if (state.lookup == HomeState::Lookup::underWay
                && findItem(home, QStringLiteral("slowText"))->isVisible())
                findings << QStringLiteral("the slow line shows before its time");
            return findings;
        }
        const QList<QQuickItem *> values = findItems(home, QStringLiteral("priceValueText"), true);
        if (values.size() != state.prices)
            findings
                << QStringLiteral("%1 prices shown of %2").arg(values.size()).arg(state.prices);
        findings << layout::checkWhole(m_window, values, card);
        findings << layout::checkWhole(m_window,
            { findItem(home, QStringLiteral("skuText")),
                findItem(home, QStringLiteral("scannedBarcodeText")) },
            card);
        if (state.pack) {
            findings << layout::checkWhole(
                m_window, { findItem(home, QStringLiteral("packWeightText")) }, card);
        }
        // After a weighed pack's price, what each figure is for ("за кг") is read whole.
        if (state.pack && state.pack->kind == barcodes::PackAmount::Kind::weight
            && state.prices < 8) {
            for (QQuickItem *label : findItems(home, QStringLiteral("priceLabelText"), true)) {
                if (label->property("truncated").toBool())
                    findings << QStringLiteral("the label %1 is cut")
                                    .arg(label->property("text").toString());
            }
        }
        // A main figure is the largest of the card.
        const QList<QQuickItem *> rows = findItems(home, QStringLiteral("priceRow"), true);
        const bool mainFirst = (state.pack || state.branchPriceType > 0) && !rows.isEmpty();
        if (mainFirst != (!rows.isEmpty() && rows[0]->property("main").toBool()))
            findings << QStringLiteral("the first figure is %1 the main one")
                            .arg(mainFirst ? "not" : "wrongly");
        if (mainFirst && values.size() > 1) {
            const auto height = [](QQuickItem *text) {
                return text->property("font").value<QFont>().pixelSize();
            };
            for (qsizetype i = 1; i < values.size(); ++i) {
                if (height(values[i]) >= height(values[0]))
                    findings << QStringLiteral("figure %1 is as large as the main one").arg(i + 1);
            }
        }
        findings << nameExpectations(home, card, values);
        findings << layout::checkWhole(m_window, { card }, band);
        findings << fillExpectations(home, band, card, state);
        return findings;
    }

    // The name, up to three lines of it, is inside the card and wholly above the first price
    // row: a block kept too low for its lines would put the name over the figures or the
    // labels even where their glyphs' boxes happen to miss each other.
    QStringList nameExpectations(
        QQuickItem *home, QQuickItem *card, const QList<QQuickItem *> &values) const
    {
        QStringList findings;
        QQuickItem *name = findItem(home, QStringLiteral("itemNameText"));
        if (!name || values.isEmpty())
            return findings;
        const QRectF nameRect = layout::paintedRect(name);
        const QRectF cardRect = layout::sceneRect(card);
        if (!layout::inside(nameRect, cardRect))
            findings << QStringLiteral("the name %1 is not inside the card %2")
                            .arg(layout::rectText(nameRect), layout::rectText(cardRect));
        if (name->property("lineCount").toInt() > 3)
            findings << QStringLiteral("the name takes %1 lines")
                            .arg(name->property("lineCount").toInt());
        qreal firstRow = layout::paintedRect(values.first()).top();
        for (QQuickItem *label : findItems(home, QStringLiteral("priceLabelText"), true))
            firstRow = std::min(firstRow, layout::paintedRect(label).top());
        for (QQuickItem *value : values)
            firstRow = std::min(firstRow, layout::paintedRect(value).top());
        if (nameRect.bottom() > firstRow + 1)
            findings << QStringLiteral("the name's bottom %1 is below the first price row's top %2")
                            .arg(qRound(nameRect.bottom()))
                            .arg(qRound(firstRow));
        return findings;
    }

    // On a screen of at least 1280x720 (either way round), the item card takes the free area
    // between the header and the status bar and its texts fill the card; one price's figures
    // are large. Smaller screens are drawn whole, but these shares are not asked of them.
    QStringList fillExpectations(
        QQuickItem *home, QQuickItem *band, QQuickItem *card, const HomeState &state) const
    {
        QStringList findings;
        const QSize size = m_window->size();
        const bool portrait = size.height() > size.width();
        const int shorter = std::min(size.width(), size.height());
        const int longer = std::max(size.width(), size.height());
        const QRectF area = layout::sceneRect(band);
        const QRectF cardRect = layout::sceneRect(card);
        const qreal aroundCard = layout::emptyRowShare(
            area.top(), area.bottom(), { { cardRect.top(), cardRect.bottom() } });
        QList<QQuickItem *> texts;
        layout::collect(card, texts);
        QList<QPair<qreal, qreal>> spans;
        for (QQuickItem *text : texts) {
            const QRectF painted = layout::paintedRect(text);
            spans << qMakePair(painted.top(), painted.bottom());
        }
        const qreal inCard = layout::emptyRowShare(cardRect.top(), cardRect.bottom(), spans);
        // The screen's rows that hold nothing but background: around the header's texts and
        // around the card.
        QList<QPair<qreal, qreal>> screenSpans { { cardRect.top(), cardRect.bottom() } };
        for (const char *name : { "titleText", "subtitleText", "statusBar" }) {
            const QRectF rect = layout::paintedRect(findItem(home, QString::fromLatin1(name)));
            screenSpans << qMakePair(rect.top(), rect.bottom());
        }
        const qreal screenEmpty = layout::emptyRowShare(0, size.height(), screenSpans);
        qreal ink = 0;
        const QList<QQuickItem *> values = findItems(home, QStringLiteral("priceValueText"), true);
        if (state.prices == 1 && values.size() == 1)
            ink = layout::inkHeight(values[0]) / shorter;
        if (m_figures)
            std::fprintf(stderr,
                "figures %s%s: rows empty around the card %.1f %%, in the card %.1f %%, on the "
                "screen %.1f %%; one price's figures %.1f %% of the shorter side\n",
                qPrintable(m_prefix), state.name, 100 * aroundCard, 100 * inCard, 100 * screenEmpty,
                100 * ink);
        if (shorter < 720 || longer < 1280)
            return findings;
        const auto share = [](qreal value) { return QString::number(100 * value, 'f', 1); };
        if (aroundCard > kMostAroundCard)
            findings << QStringLiteral("the card leaves %1 % of the free area's rows empty")
                            .arg(share(aroundCard));
        if (inCard > (state.prices == 1 ? kMostEmptyInCardOnePrice : kMostEmptyInCard))
            findings
                << QStringLiteral("no text reaches %1 % of the card's rows").arg(share(inCard));
        if (screenEmpty > kMostEmptyOnScreen)
            findings << QStringLiteral("%1 % of the screen's rows hold only background")
                            .arg(share(screenEmpty));
        const qreal least = portrait ? kLeastPortraitFigures : kLeastLandscapeFigures;
        if (state.prices == 1 && !state.wideFigures && ink < least)
            findings << QStringLiteral("one price's figures are %1 % of the shorter side, "
                                       "below %2 %")
                            .arg(share(ink), share(least));
        return findings;
    }

    void showPage(int page)
    {
        QQuickItem *switcher = findItem(loginPage(), QStringLiteral("pageSwitcher"));
        switcher->setProperty("page", page);
        switcher->setProperty("position", page);
    }

    QStringList cardWhole(const char *page) const
    {
        QQuickItem *card = findItem(
            findItem(loginPage(), QString::fromLatin1(page)), QStringLiteral("loginCard"));
        return layout::checkWhole(m_window, { card });
    }

    void drawLogin()
    {
        showPage(0);
        if (wanted("login-credentials"))
            draw("login-credentials", [&] { return cardWhole("credentialsPage"); });
        drawDialogs();

        showPage(1);
        if (wanted("login-branches"))
            draw("login-branches", [&] { return cardWhole("branchPage"); });
        if (wanted("login-branch-list")) {
            QQuickItem *dropdown = findItem(loginPage(), QStringLiteral("branchDropdown"));
            auto *popup = dropdown->property("popup").value<QObject *>();
            QMetaObject::invokeMethod(popup, "open");
            if (settle("login-branch-list: the branch list opens",
                    [&] { return popup->property("opened").toBool(); }))
                draw("login-branch-list", [&] { return branchListExpectations(popup); });
            QMetaObject::invokeMethod(popup, "close");
            settle("login-branch-list: the branch list closes",
                [&] { return !popup->property("visible").toBool(); });
        }
    }

    QStringList branchListExpectations(QObject *popup) const
    {
        QStringList findings;
        auto *item = popup->property("popupItem").value<QQuickItem *>();
        if (!item)
            item = qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>());
        findings << layout::checkWhole(m_window, { item });
        const QList<QQuickItem *> entries = findItems(root(), QStringLiteral("branchEntry"), true);
        if (entries.isEmpty())
            findings << QStringLiteral("the branch list is open but shows no branch");
        // Each name whole, so that two that differ at their end can be told apart.
        for (QQuickItem *entry : entries) {
            QQuickItem *text = findItem(entry, QStringLiteral("branchEntryText"));
            if (!text || text->property("truncated").toBool()
                || text->property("contentWidth").toReal() > text->width() + 1) {
                findings << QStringLiteral("the branch name %1 is not whole")
                                .arg(entry->property("name").toString());
                break;
            }
        }
        return findings;
    }

    void drawDialogs()
    {
        const auto texts = [](const char *context, const char *source) {
            return QCoreApplication::translate(context, source);
        };
        struct Dialog {
            const char *name;
            const char *file;
            QString text;
        };
        const QList<Dialog> dialogs {
            { "dialog-message", "MessageDialog.qml",
                texts("LoginPageProvider", "Wrong password or not registered yet.") },
            { "dialog-message-long", "MessageDialog.qml",
                repeatedTo(texts("LoginPageProvider", "Unknown error") + QLatin1Char(' '), 180) },
            { "dialog-waiting", "WaitingDialog.qml", texts("LoginPageProvider", "Login ...") },
            { "dialog-no-internet", "NoInternetDialog.qml",
                texts("NoInternetDialog", "No internet connection") },
        };
        for (const Dialog &dialog : dialogs) {
            if (!wanted(dialog.name))
                continue;
            const QUrl url(kDialogs + QLatin1String(dialog.file));
            ScreenEntry *entry = ScreenStack::instance()
                                     ->push(dialogRoute(url, { { "text", dialog.text } }))
                                     .entry();
            const QString name = QLatin1String(dialog.name);
            if (settle(qPrintable(name + QStringLiteral(": the dialog shows")), [&] {
                    return entry->progress() == 1.0 && entry->item() && entry->item()->isVisible();
                }))
                draw(dialog.name);
            QPointer<QQuickItem> shown = entry->item();
            ScreenStack::instance()->pop();
            settle(qPrintable(name + QStringLiteral(": the dialog goes")),
                [&] { return shown.isNull() || !shown->isVisible(); });
        }
    }

    QString m_out;
    bool m_thumbs = true;
    bool m_figures = false;
    TestHttpServer m_server;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_prefix;
    QStringList m_only;
    int m_drawn = 0;
    qsizetype m_findings = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // Settings of its own, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/run")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Draws every screen at every size and language and checks what shows."));
    options.addHelpOption();
    options.addOption({ QStringLiteral("out"), QStringLiteral("Where the PNGs go."),
        QStringLiteral("dir"), QStringLiteral("build/screens") });
    options.addOption({ QStringLiteral("no-thumbs"), QStringLiteral("No contact-sheet copies.") });
    options.addOption({ QStringLiteral("figures"),
        QStringLiteral("Print how much of each item screen's rows its texts fill.") });
    options.addPositionalArgument(
        QStringLiteral("screen"), QStringLiteral("Only the screens whose names contain this."));
    options.process(app);

    const QString out = options.value(QStringLiteral("out"));
    const bool thumbs = !options.isSet(QStringLiteral("no-thumbs"));
    QDir().mkpath(out + (thumbs ? QStringLiteral("/thumbs") : QString()));

    // The slides and fades play twenty times faster: only where they end is drawn.
    QUnifiedTimer::instance()->setSlowModeEnabled(true);
    QUnifiedTimer::instance()->setSlowdownFactor(0.05);

    setApplicationIdentity();
    // The languages a chain would add with its own files (tests/data/languages), in the
    // per-user folder the kiosk reads them from.
    const QString languages = SettingsStore::settingsDirectory() + QStringLiteral("/languages");
    QDir().mkpath(languages);
    for (const QFileInfo &file : QDir(QStringLiteral(PC_TEST_LANGUAGES_DIR))
                                     .entryInfoList({ QStringLiteral("price-checker_*.qm") })) {
        QFile::copy(file.filePath(), languages + u'/' + file.fileName());
    }
    waitForTask(SettingsStore::instance().initialize());
    SavedData::language = 0;
    SavedData::isAuthenticated = false;
    SavedData::organisationId = QStringLiteral("organisation-0000-0000-0000-000000000001");
    SavedData::branchName = branchName(40);

    ScreenMatrix matrix(out, thumbs, options.isSet(QStringLiteral("figures")));
    if (!matrix.start()) {
        std::fprintf(stderr, "screens: the kiosk's screens did not come up\n");
        return 2;
    }
    return matrix.run(options.positionalArguments());
}
