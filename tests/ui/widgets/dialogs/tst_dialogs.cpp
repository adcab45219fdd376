#include "connectivity/connectivity.h"
#include "platform/app_identity.h"
#include "quick_text_layout.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_provider.h"
#include "ui/screen_stack/routes.h"
#include "ui/widgets/dialogs/message_dialog.h"
#include "ui/widgets/dialogs/no_internet_dialog.h"
#include "ui/widgets/dialogs/waiting_dialog.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>

using namespace Connectivity;
using Kind = ConnectivityKind;

class QQuickTextLine;

namespace
{
const QUrl noInternetDialogUrl = screenUrl(QmlScreen::noInternetDialog);

QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// Whether any item below `item` is a button of Qt Quick Controls.
bool hasButton(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickAbstractButton") || hasButton(child))
            return true;
    }
    return false;
}
} // namespace

// The natural width of each line of a Qt Quick Text, in order, as its layout makes them.
class LineWidths : public QObject
{
    Q_OBJECT
public:
    static QList<qreal> of(QQuickItem *text)
    {
        LineWidths widths;
        QObject::connect(
            text, SIGNAL(lineLaidOut(QQuickTextLine *)), &widths, SLOT(add(QQuickTextLine *)));
        QMetaObject::invokeMethod(text, "forceLayout");
        return widths.m_widths;
    }

private slots:
    // The line is a QObject whose type has no public header.
    void add(QQuickTextLine *line)
    {
        m_widths << reinterpret_cast<QObject *>(line)->property("implicitWidth").toReal();
    }

private:
    QList<qreal> m_widths;
};

class TestDialogs : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    // The dialog on top of the stack, once it has faded in.
    QQuickItem *shownDialog(const QString &objectName)
    {
        ScreenEntry *top = ScreenStack::instance()->top();
        if (!top || !top->isDialog())
            return nullptr;
        if (!QTest::qWaitFor([top] { return top->progress() == 1.0; }))
            return nullptr;
        QQuickItem *item = top->item();
        return item && item->objectName() == objectName ? item : nullptr;
    }

    template <typename T = QQuickItem> static T *part(QQuickItem *dialog, const char *objectName)
    {
        return dialog ? dialog->findChild<T *>(QString::fromLatin1(objectName)) : nullptr;
    }

    void click(QPointF scenePoint)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
    }

    void click(QQuickItem *item)
    {
        click(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    }

    // A point on the dimmed area around a centred dialog.
    void clickOutside() { click(QPointF(20, 20)); }

    static void setLanguage(qint64 code)
    {
        LanguageProvider *language = LanguageProvider::instance();
        waitForTask(language->changeLanguage(code == 0 ? QStringLiteral("en")
                : code == 2                            ? QStringLiteral("uz")
                                                       : QStringLiteral("ru")));
        QCOMPARE(language->currentLanguage(), code);
    }

    static QString textOf(QQuickItem *dialog, const char *objectName)
    {
        QQuickItem *item = part(dialog, objectName);
        return item ? item->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        waitForTask(SettingsStore::instance().initialize());
        SavedData::language = 0;
        m_engine = new QQmlApplicationEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl::fromLocalFile(QStringLiteral(DIALOGS_TEST_DIR "/DialogsHarness.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(ScreenStack::instance()->depth(), 1);
    }

    void cleanup()
    {
        setSource({});
        while (ScreenStack::instance()->depth() > 1)
            ScreenStack::instance()->pop();
        // Let leaving dialogs finish, so that the next case starts on a bare screen.
        QTRY_COMPARE(m_window->contentItem()
                         ->findChildren<QQuickItem *>(QStringLiteral("dialogBody"))
                         .size(),
            0);
    }

    void gate_data()
    {
        QTest::addColumn<ConnectivityKinds>("links");
        QTest::addColumn<bool>("online");

        QTest::newRow("nothing reported") << ConnectivityKinds {} << false;
        QTest::newRow("none") << ConnectivityKinds { Kind::none } << false;
        QTest::newRow("wi-fi") << ConnectivityKinds { Kind::wifi } << true;
        QTest::newRow("mobile") << ConnectivityKinds { Kind::mobile } << true;
        QTest::newRow("ethernet") << ConnectivityKinds { Kind::ethernet } << true;
        QTest::newRow("bluetooth") << ConnectivityKinds { Kind::bluetooth } << false;
        QTest::newRow("vpn") << ConnectivityKinds { Kind::vpn } << false;
        QTest::newRow("other") << ConnectivityKinds { Kind::other } << false;
        QTest::newRow("vpn + bluetooth + other")
            << ConnectivityKinds { Kind::vpn, Kind::bluetooth, Kind::other } << false;
        QTest::newRow("vpn over ethernet")
            << ConnectivityKinds { Kind::vpn, Kind::ethernet } << true;
        QTest::newRow("bluetooth + mobile")
            << ConnectivityKinds { Kind::bluetooth, Kind::mobile } << true;
        QTest::newRow("wi-fi + ethernet")
            << ConnectivityKinds { Kind::wifi, Kind::ethernet } << true;
        QTest::newRow("none beside other")
            << ConnectivityKinds { Kind::none, Kind::other } << false;
    }

    // Offline, the gate answers false without waiting for the no-connection dialog, which
    // stays open; online, it shows nothing.
    void gate()
    {
        QFETCH(ConnectivityKinds, links);
        QFETCH(bool, online);
        setSource([links] { return links; });

        QCOMPARE(waitForTask(showNoInternetDialog()), online);
        if (online) {
            QCOMPARE(ScreenStack::instance()->depth(), 1);
            return;
        }
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        QVERIFY(ScreenStack::instance()->top()->barrierDismissible());
        QQuickItem *dialog = shownDialog(QStringLiteral("noInternetDialog"));
        QVERIFY(dialog);
        QCOMPARE(textOf(dialog, "dialogText"), QStringLiteral("No internet connection"));
    }

    void boxHeight_data()
    {
        QTest::addColumn<QUrl>("dialogUrl");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");

        const QUrl message = screenUrl(QmlScreen::messageDialog);
        QTest::newRow("message, 100 latin") << message << repeated("a ", 50) << 100;
        QTest::newRow("message, 101 latin") << message << repeated("a ", 50) + "a" << 150;
        QTest::newRow("message, 100 cyrillic") << message << repeated("ж ", 50) << 100;
        QTest::newRow("message, 101 cyrillic") << message << repeated("ж ", 50) + "ж" << 150;
        // Counted in UTF-16 code units: 50 emoji are 100 units, 51 are 102.
        QTest::newRow("message, 50 emoji") << message << repeated("😀", 50) << 100;
        QTest::newRow("message, 51 emoji") << message << repeated("😀", 51) << 150;
        QTest::newRow("message, empty") << message << QString() << 100;
        QTest::newRow("message, 400 latin words") << message << repeated("word ", 80) << 150;
        QTest::newRow("no connection, 101 latin")
            << noInternetDialogUrl << repeated("a ", 50) + "a" << 100;
        QTest::newRow("no connection, 400 latin")
            << noInternetDialogUrl << repeated("a ", 200) << 100;
    }

    // The box is 100 wide unless a word is wider; its height follows the text's length.
    void boxHeight()
    {
        QFETCH(QUrl, dialogUrl);
        QFETCH(QString, text);
        QFETCH(int, height);
        ScreenStack::instance()->push(dialogRoute(dialogUrl, { { QStringLiteral("text"), text } }));
        QQuickItem *body = part(ScreenStack::instance()->top()->item(), "dialogBody");
        QVERIFY(body);
        QQuickItem *shown = part(ScreenStack::instance()->top()->item(), "dialogText");
        const qreal longest
            = QFontMetricsF(shown->property("font").value<QFont>()).horizontalAdvance(text);
        if (text.contains(QLatin1Char(' ')) || longest <= 100)
            QCOMPARE(body->width(), 100.0);
        else
            QVERIFY(body->width() > 100);
        QCOMPARE(body->height(), qreal(height));
        // A text too tall for its box shows its beginning, not its middle.
        QVERIFY(shown->mapToItem(body, QPointF(0, 0)).y() >= 0);
    }

    // Lines break between words: the box grows to the longest word, the dialog with it, and
    // only a word wider than the window is broken inside. Where each line breaks comes from
    // the fixture: the lines laid out read as the fixture's lines.
    void wordsStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // empty: no fixture, a word is broken
        QTest::addColumn<bool>("wordsWhole");
        QFile fixture(QStringLiteral(PC_TEST_DATA_DIR "/dialogs/message_lines.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList cases
            = QString::fromUtf8(fixture.readAll()).split(QStringLiteral("\n\n"));
        // A case marked " (Windows)" stands in for its namesake on Windows, whose font engine
        // rounds each glyph's advance to whole pixels.
        const QString windowsMark = QStringLiteral(" (Windows)");
        QList<std::pair<QString, QStringList>> read;
        QHash<QString, QStringList> onWindows;
        for (const QString &block : cases) {
            QStringList lines = block.trimmed().split(u'\n');
            if (!lines.first().startsWith(u"== ") || lines.size() < 2)
                continue;
            QString name = lines.takeFirst().mid(3);
            if (name.endsWith(windowsMark)) {
                name.chop(windowsMark.size());
                onWindows.insert(name, lines);
            } else {
                read.append({ name, lines });
            }
        }
        QVERIFY2(!read.isEmpty(), "the fixture holds no case");
        for (auto it = onWindows.cbegin(); it != onWindows.cend(); ++it) {
            QVERIFY2(std::any_of(read.cbegin(), read.cend(),
                         [&](const auto &c) { return c.first == it.key(); }),
                qPrintable("no case for " + it.key() + windowsMark));
        }
        for (auto &[name, lines] : read) {
#ifdef Q_OS_WIN
            lines = onWindows.value(name, lines);
#endif
            QTest::newRow(qPrintable(name)) << lines.join(u' ') << lines << true;
        }
        QTest::newRow("a word wider than the window")
            << repeated("W", 400) << QStringList() << false;
    }

    void wordsStayWhole()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(bool, wordsWhole);
        showMessageDialog(text);
        QQuickItem *dialog = shownDialog(QStringLiteral("messageDialog"));
        QVERIFY(dialog);
        QQuickItem *body = part(dialog, "dialogBody");
        QQuickItem *shown = part(dialog, "dialogText");
        const QFontMetricsF metrics(shown->property("font").value<QFont>());
        qreal longest = 0;
        for (const QString &word : text.split(QLatin1Char(' ')))
            longest = qMax(longest, metrics.horizontalAdvance(word));
        QVERIFY(body->width() >= 100);
        QCOMPARE(shown->width() >= longest, wordsWhole);
        if (!lines.isEmpty()) {
            // Where the lines break, by their characters: the message laid out with the item's
            // own font, width and wrap mode reads as the fixture's lines.
            const QList<QuickTextLine> expected = quickTextLines(shown, text);
            QStringList expectedTexts;
            for (const QuickTextLine &line : expected)
                expectedTexts << line.text;
            QCOMPARE(expectedTexts, lines);
            // And the item broke its lines there: each of its lines is as wide as that line,
            // measured in this process by the same font engine. A line cut elsewhere is a
            // glyph off at least.
            const QList<qreal> laidOut = LineWidths::of(shown);
            QCOMPARE(laidOut.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                QVERIFY2(qAbs(laidOut[i] - expected[i].width) < 0.5,
                    qPrintable(QStringLiteral("line %1 is %2 wide, \"%3\" is %4")
                                   .arg(i + 1)
                                   .arg(laidOut[i])
                                   .arg(lines[i])
                                   .arg(expected[i].width)));
            }
        }
        // The dialog stays inside the window, the box inside the dialog.
        const QRectF inWindow
            = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
        QVERIFY(QRectF(0, 0, m_window->width(), m_window->height()).contains(inWindow));
        QVERIFY(body->mapRectToItem(dialog, QRectF(0, 0, body->width(), body->height())).right()
            <= dialog->width());
    }

    // Enter, Space and Esc close a message dialog, as "Ok" does, and a key still held from
    // before (an auto-repeat) does not; Tab stays inside it.
    void messageDialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << false << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << true;
        QTest::newRow("Enter held down") << int(Qt::Key_Return) << true << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << false << false;
    }

    void messageDialogKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(bool, closes);
        QCoro::Task<> task = showMessageDialog(QStringLiteral("text"));
        QQuickItem *dialog = shownDialog(QStringLiteral("messageDialog"));
        QVERIFY(dialog);
        QTest::simulateEvent(m_window, true, key, {}, QString(), repeat);
        QTest::simulateEvent(m_window, false, key, {}, QString(), repeat);
        if (closes) {
            QTRY_VERIFY(task.isReady());
            QCOMPARE(ScreenStack::instance()->depth(), 1);
            return;
        }
        QTest::qWait(50);
        QVERIFY(!task.isReady());
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        for (QQuickItem *item = m_window->activeFocusItem(); item != dialog;
             item = item->parentItem())
            QVERIFY2(item, "the focus left the dialog");
    }

    void messageDialogReturnsWhenClosed_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::newRow("Ok") << true;
        QTest::newRow("click outside") << false;
    }

    void messageDialogReturnsWhenClosed()
    {
        QFETCH(bool, byOk);
        QCoro::Task<> task
            = showMessageDialog(QStringLiteral("Wrong password or not registered yet."));
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        QQuickItem *dialog = shownDialog(QStringLiteral("messageDialog"));
        QVERIFY(dialog);
        QTest::qWait(100);
        QVERIFY(!task.isReady());

        if (byOk)
            click(part(dialog, "dialogOkButton"));
        else
            clickOutside();
        QTRY_VERIFY(task.isReady());
        QCOMPARE(ScreenStack::instance()->depth(), 1);
    }

    // A click on the dialog's own box is not a click outside it.
    void clickInsideKeepsDialog()
    {
        showMessageDialog(QStringLiteral("text"));
        QQuickItem *dialog = shownDialog(QStringLiteral("messageDialog"));
        QVERIFY(dialog);
        click(part(dialog, "dialogBody"));
        QTest::qWait(50);
        QCOMPARE(ScreenStack::instance()->depth(), 2);
    }

    void noInternetDialogCloses_data()
    {
        messageDialogReturnsWhenClosed_data();
    }

    void noInternetDialogCloses()
    {
        QFETCH(bool, byOk);
        setSource([] { return ConnectivityKinds { Kind::vpn }; });
        QVERIFY(!waitForTask(showNoInternetDialog()));
        QQuickItem *dialog = shownDialog(QStringLiteral("noInternetDialog"));
        QVERIFY(dialog);
        if (byOk)
            click(part(dialog, "dialogOkButton"));
        else
            clickOutside();
        QTRY_COMPARE(ScreenStack::instance()->depth(), 1);
    }

    void captionsInEveryLanguage_data()
    {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<QString>("noConnectionText");
        QTest::addColumn<QString>("ok");
        QTest::newRow("English") << qint64(0) << QStringLiteral("No internet connection")
                                 << QStringLiteral("Ok");
        QTest::newRow("Uzbek") << qint64(2) << QStringLiteral("Internet aloqasi yo'q")
                               << QStringLiteral("Ok");
        QTest::newRow("Russian") << qint64(1) << QStringLiteral("Нет соединения с интернетом")
                                 << QStringLiteral("ОК");
    }

    void captionsInEveryLanguage()
    {
        QFETCH(qint64, language);
        QFETCH(QString, noConnectionText);
        QFETCH(QString, ok);
        setLanguage(language);

        showMessageDialog(QStringLiteral("x"));
        QQuickItem *message = shownDialog(QStringLiteral("messageDialog"));
        QVERIFY(message);
        QCOMPARE(textOf(message, "dialogOkButton"), ok);

        setSource([] { return ConnectivityKinds { Kind::none }; });
        QVERIFY(!waitForTask(showNoInternetDialog()));
        QQuickItem *noConnection = shownDialog(QStringLiteral("noInternetDialog"));
        QVERIFY(noConnection);
        QCOMPARE(textOf(noConnection, "dialogOkButton"), ok);
        QCOMPARE(textOf(noConnection, "dialogText"), noConnectionText);
    }

    // The gate reads the language once: a switch while the dialog is open does not change it.
    void noConnectionTextKeepsItsLanguage()
    {
        setLanguage(1);
        setSource([] { return ConnectivityKinds { Kind::bluetooth }; });
        QVERIFY(!waitForTask(showNoInternetDialog()));
        QQuickItem *dialog = shownDialog(QStringLiteral("noInternetDialog"));
        QVERIFY(dialog);
        setLanguage(2);
        QCOMPARE(textOf(dialog, "dialogText"), QStringLiteral("Нет соединения с интернетом"));
        setLanguage(1);
    }

    void waitingDialogStaysUntilItsCallerActs_data()
    {
        QTest::addColumn<bool>("byReplacement");
        QTest::newRow("caller removes it") << false;
        QTest::newRow("caller replaces it with a screen") << true;
    }

    void waitingDialogStaysUntilItsCallerActs()
    {
        QFETCH(bool, byReplacement);
        showWaitingDialog(QStringLiteral("Login ..."));
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        ScreenEntry *entry = ScreenStack::instance()->top();
        QVERIFY(!entry->barrierDismissible());
        QQuickItem *dialog = shownDialog(QStringLiteral("waitingDialog"));
        QVERIFY(dialog);
        QVERIFY(!hasButton(dialog));
        QCOMPARE(
            part(dialog, "dialogText")->property("text").toString(), QStringLiteral("Login ..."));
        QQuickItem *spinner = part(dialog, "waitingSpinner");
        QVERIFY(spinner);

        clickOutside();
        click(QPointF(m_window->width() - 5, m_window->height() - 5));
        click(dialog);
        QTest::qWait(400);
        QCOMPARE(ScreenStack::instance()->top(), entry);
        QVERIFY(spinner->property("running").toBool());
        QVERIFY(spinner->isVisible());

        if (byReplacement) {
            ScreenStack::instance()->pushReplacement(ScreenStack::pageRoute(
                QUrl::fromLocalFile(QStringLiteral(DIALOGS_TEST_DIR "/SampleScreen.qml"))));
            QCOMPARE(ScreenStack::instance()->depth(), 2);
            QVERIFY(!ScreenStack::instance()->top()->isDialog());
            ScreenStack::instance()->pop();
        } else {
            ScreenStack::instance()->pop();
        }
        QCOMPARE(ScreenStack::instance()->depth(), 1);
        QVERIFY(!ScreenStack::instance()->entries().contains(entry));
    }

    // Draws each dialog over the screen into build/.../dialogs-*.png for a person to look at,
    // and checks the accent and the white box where they must be.
    void render_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("message") << QStringLiteral("message");
        QTest::newRow("message-long") << QStringLiteral("message-long");
        QTest::newRow("waiting") << QStringLiteral("waiting");
        QTest::newRow("no-internet") << QStringLiteral("no-internet");
    }

    void render()
    {
        QFETCH(QString, name);
        QString objectName = QStringLiteral("messageDialog");
        if (name == QLatin1String("message")) {
            showMessageDialog(QStringLiteral("Parol noto'g'ri yoki hali ro'yxatdan o'tmagan."));
        } else if (name == QLatin1String("message-long")) {
            showMessageDialog(repeated(QStringLiteral("Неизвестная ошибка "), 6));
        } else if (name == QLatin1String("waiting")) {
            showWaitingDialog(QStringLiteral("Tizimga kirish ..."));
            objectName = QStringLiteral("waitingDialog");
        } else {
            setSource([] { return ConnectivityKinds { Kind::bluetooth }; });
            QVERIFY(!waitForTask(showNoInternetDialog()));
            objectName = QStringLiteral("noInternetDialog");
        }
        QQuickItem *dialog = shownDialog(objectName);
        QVERIFY(dialog);
        QTest::qWait(100);
        const QImage image = m_window->grabWindow();
        const QString path = QStringLiteral(PC_BINARY_DIR "/dialogs-") + name + ".png";
        QVERIFY(image.save(path));
        qInfo("%s", qPrintable(path));

        const qreal dpr = image.devicePixelRatio();
        auto pixel = [&](QQuickItem *item, qreal x, qreal y) {
            const QPointF p = item->mapToScene(QPointF(x, y)) * dpr;
            return image.pixelColor(p.toPoint()).name();
        };
        QQuickItem *body = part(dialog, "dialogBody");
        QCOMPARE(pixel(body, 1, 1), QStringLiteral("#ffffff"));
        if (QQuickItem *ok = part(dialog, "dialogOkButton"))
            QCOMPARE(pixel(ok, ok->width() / 2, 4), QStringLiteral("#0029ff"));
        // Beneath the dialog the screen shows through the dimmed barrier.
        QVERIFY(pixel(m_window->contentItem(), 5, 5) != QStringLiteral("#f2f4f8"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
