#include "app/startup.h"
#include "kiosk_process.h"
#include "single_instance/hand_over_connection.h"
#include "single_instance/hand_over_message.h"
#include "single_instance/instance_guard.h"
#include "single_instance/instance_guard_platform.h"
#include "single_instance/os_lock.h"
#include "user_data_home.h"
#include "window/bring_to_front.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <memory>
#include <thread>

namespace
{
// What the first copy did, in order: its log lines, and "<front>" for each bring-to-front.
QStringList g_events;

void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        g_events << message;
}

const QString front = QStringLiteral("<front>");

QString serverName()
{
    return instance_guard_platform::serverName(singleInstanceGuardName, singleInstancePipePath);
}

// Sends bytes as a hand-over message the way any local process could.
void sendRaw(const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) { }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
}

QStringList valueLines(const QStringList &arguments)
{
    QStringList lines;
    for (const QString &argument : arguments)
        lines << QStringLiteral("value = ") + argument;
    return lines;
}
} // namespace

// This process is the first copy: it holds the guard, with the real hand-over callback and a
// window of its own. Later starts are the real kiosk, or raw local connections.
class TestInstanceGuard : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        g_events.clear();
        m_window = std::make_unique<QWindow>();
        m_window->showMinimized();
        becomeFirst();
        QVERIFY(m_guard);
        m_previousHandler = qInstallMessageHandler(capture);
    }

    void cleanup()
    {
        qInstallMessageHandler(m_previousHandler);
        m_guard.reset();
        m_window.reset();
    }

    void laterStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("two, in order")
            << QStringList { QStringLiteral("first"), QStringLiteral("second") };
        QTest::newRow("blanks and non-ASCII letters")
            << QStringList { QStringLiteral("  two  words "), QStringLiteral("Ўзбек тили"),
                   QStringLiteral("цена: 5 000 сум") };
        QTest::newRow("empty, quotes, backslash, JSON look-alike") << QStringList { QString(),
            QStringLiteral("\"q\""), QStringLiteral("a\\b"), QStringLiteral("[\"x\"]") };
    }

    // Each argument arrives whole as its own line, then the minimised window comes back to the
    // front, also when there is nothing to log. The later start touches no settings.
    void laterStartHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(runKiosk(arguments), 0);
        QTRY_COMPARE(g_events, valueLines(arguments) << front);
        QVERIFY(!(m_window->windowStates() & Qt::WindowMinimized));
        QVERIFY(m_window->isVisible());
        QVERIFY(!QDir(userDataHome() + QStringLiteral("/Zelt")).exists());
    }

    void rawMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("text form of each element")
            << QByteArray("[\"a\", 5, 5.0, -1e3, true, null, [\"x\", 1], {\"k\": \"v\"}]")
            << QStringList { QStringLiteral("value = a"), QStringLiteral("value = 5"),
                   QStringLiteral("value = 5.0"), QStringLiteral("value = -1000.0"),
                   QStringLiteral("value = true"), QStringLiteral("value = null"),
                   QStringLiteral("value = [\"x\",1]"), QStringLiteral("value = {\"k\":\"v\"}"),
                   front };
        QTest::newRow("empty list") << QByteArray("[]") << QStringList { front };
        QTest::newRow("not JSON") << QByteArray("hello") << QStringList();
        QTest::newRow("object") << QByteArray("{\"a\": \"b\"}") << QStringList();
        QTest::newRow("string") << QByteArray("\"a\"") << QStringList();
        QTest::newRow("ill-formed UTF-8") << QByteArray("[\"\xc3\x28\"]") << QStringList();
        QTest::newRow("terminating zero") << QByteArray("[\"a\"]\0", 6) << QStringList();
        QTest::newRow("trailing text") << QByteArray("[\"a\"] [\"b\"]") << QStringList();
        QTest::newRow("empty message") << QByteArray() << QStringList();
        QTest::newRow("nested too deep")
            << QByteArray(1000, '[') + QByteArray(1000, ']') << QStringList();
        const QByteArray longest(HandOverMessage::maxBytes - 4, 'a');
        QTest::newRow("exactly the size bound: the argument logged in part")
            << QByteArray("[\"" + longest + "\"]")
            << QStringList { QStringLiteral("value = ") + QString(4096, u'a')
                       + QStringLiteral("… [%1 characters in all]").arg(longest.size()),
                   front };
        QTest::newRow("line breaks and escapes cannot forge lines")
            << QByteArray("[\"a\\nvalue = forged\", \"b\\r\\u001b[2J\\t\"]")
            << QStringList { QStringLiteral("value = a\u240Avalue = forged"),
                   QStringLiteral("value = b\u240D\u241B[2J\u2409"), front };
        QStringList many;
        QByteArray manyMessage = "[";
        for (int i = 0; i < 40; ++i) {
            manyMessage += (i ? ",\"" : "\"") + QByteArray::number(i) + "\"";
            if (i < 32)
                many << QStringLiteral("value = %1").arg(i);
        }
        QTest::newRow("more arguments than are logged")
            << manyMessage + "]"
            << (many << QStringLiteral("hand-over: 8 more arguments not logged") << front);
        QTest::newRow("one byte over the size bound")
            << QByteArray("[\"" + longest + "a\"]") << QStringList();
        QTest::newRow("over the size bound")
            << QByteArray("[\"") + QByteArray(HandOverMessage::maxBytes, 'a') + QByteArray("\"]")
            << QStringList();
    }

    // A list is logged element by element; anything else is dropped and the listener goes on
    // serving the next start.
    void rawMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, events);
        sendRaw(message);
        InstanceGuard::sendHandOver(
            singleInstanceGuardName, singleInstancePipePath, { QStringLiteral("next") });
        events << QStringLiteral("value = next") << front;
        QTRY_COMPARE(g_events, events);
    }

    // A peer that connects and never finishes does not hold up the starts behind it, and is
    // cut off after the time-out without its half message being delivered.
    void stalledPeerIsCutOff()
    {
        QLocalSocket stalled;
        connect(&stalled, &QLocalSocket::disconnected, this,
            [] { g_events << QStringLiteral("<stalled peer cut off>"); });
        stalled.connectToServer(serverName());
        QVERIFY(stalled.waitForConnected(5000));
        stalled.write("[\"half");
        QVERIFY(stalled.waitForBytesWritten(5000));

        InstanceGuard::sendHandOver(
            singleInstanceGuardName, singleInstancePipePath, { QStringLiteral("next") });
        QTRY_COMPARE_WITH_TIMEOUT(g_events,
            (QStringList {
                QStringLiteral("value = next"), front, QStringLiteral("<stalled peer cut off>") }),
            HandOverConnection::timeoutMs + 10000);
    }

    // Connections that stall fill the listener only up to its cap: one more is closed at once,
    // and once they are gone the next start is served.
    void connectionsAtOnceAreCapped()
    {
        std::vector<std::unique_ptr<QLocalSocket>> stalled;
        for (int i = 0; i < InstanceGuard::maxConnections; ++i) {
            stalled.push_back(std::make_unique<QLocalSocket>());
            stalled.back()->connectToServer(serverName());
            QVERIFY(stalled.back()->waitForConnected(5000));
            stalled.back()->write("[\"half");
            QVERIFY(stalled.back()->waitForBytesWritten(5000));
        }
        QLocalSocket extra;
        extra.connectToServer(serverName());
        QVERIFY(extra.waitForConnected(5000));
        QElapsedTimer sinceConnect;
        sinceConnect.start();
        QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QLocalSocket::UnconnectedState, 3000);
        QVERIFY(sinceConnect.elapsed() < HandOverConnection::timeoutMs);
        for (const auto &socket : stalled)
            QCOMPARE(socket->state(), QLocalSocket::ConnectedState);
        stalled.clear();
        // The guard frees their places once it has seen them go, a moment later; a later start
        // in that moment is turned away like the extra one, so it tries again until it is heard.
        for (int attempt = 0; attempt < 10; ++attempt) {
            InstanceGuard::sendHandOver(
                singleInstanceGuardName, singleInstancePipePath, { QStringLiteral("next") });
            if (QTest::qWaitFor([] { return !g_events.isEmpty(); }, 2000))
                break;
        }
        QTRY_COMPARE(g_events, (QStringList { QStringLiteral("value = next"), front }));
    }

    // A later start that connects while the first copy is still setting up its listener (it
    // has just taken the lock) is served like any other. The start here tries to connect
    // without a pause, so that it gets in at the first moment it can.
    void connectionWhileTheListenerStartsIsServed()
    {
        m_guard.reset();
        QByteArray answer;
        std::atomic<bool> ready = false;
        std::thread early([&] {
            const QByteArray message = HandOverMessage::encode({ QStringLiteral("early") });
            QDeadlineTimer deadline(10000);
            QLocalSocket socket;
            ready = true;
            while (answer.isEmpty() && !deadline.hasExpired()) {
                socket.connectToServer(serverName());
                if (!socket.waitForConnected(1000))
                    continue;
                socket.write(message);
                while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) { }
                if (socket.waitForReadyRead(int(deadline.remainingTime())))
                    answer = socket.readAll();
                socket.abort();
            }
        });
        while (!ready)
            std::this_thread::yield();
        becomeFirst();
        early.join();
        QVERIFY(m_guard);
        QCOMPARE(answer, QByteArray(1, HandOverMessage::received));
        QTRY_COMPARE(g_events, (QStringList { QStringLiteral("value = early"), front }));
    }

    // A later start whose connection the first copy ends before it has read the message (it
    // took that connection before it was listening) tries again, and its message is handled
    // once. One whose connections are all ended says so and still ends with exit code 0,
    // within the bound of a hand-over.
    void endedConnectionIsTriedAgain_data()
    {
        QTest::addColumn<bool>("listenerComes");
        QTest::addColumn<int>("dropForMs");
        QTest::newRow("then the listener") << true << 0;
        // Past the time a later start waits for a listener to appear: once one has been
        // reached, the whole hand-over's time is spent on retries.
        QTest::newRow("then the listener, past the connect time") << true << 2500;
        QTest::newRow("every connection ended") << false << 0;
    }

    void endedConnectionIsTriedAgain()
    {
        QFETCH(bool, listenerComes);
        QFETCH(int, dropForMs);
        m_guard.reset();
        auto held = std::make_unique<OsLock>(InstanceGuard::lockFilePath(singleInstanceGuardName));
        QVERIFY(held->tryLock() == OsLock::Result::taken);
        auto dropper = std::make_unique<QLocalServer>();
        int dropped = 0;
        connect(dropper.get(), &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *socket = dropper->nextPendingConnection()) {
                socket->abort();
                socket->deleteLater();
                ++dropped;
            }
        });
        QVERIFY(dropper->listen(serverName()));
        QElapsedTimer started;
        started.start();
        Kiosk later({ QStringLiteral("after a drop") });
        QVERIFY(QTest::qWaitFor([&] { return dropped > 0; }, Kiosk::endWithinMs));
        QTest::qWait(dropForMs);
        if (listenerComes) {
            dropper.reset();
            // A moment with nobody listening at all, as while the running copy starts again.
            if (dropForMs > 0)
                QTest::qWait(400);
            held.reset();
            becomeFirst();
            QVERIFY(m_guard);
        }
        // The dropper needs the event loop to see each new connection.
        QVERIFY(QTest::qWaitFor([&] { return !later.running(); }, Kiosk::endWithinMs));
        QCOMPARE(later.exitCode(), 0);
        if (listenerComes) {
            // A second copy of the message would come before this one.
            InstanceGuard::sendHandOver(
                singleInstanceGuardName, singleInstancePipePath, { QStringLiteral("next") });
            QTRY_COMPARE(g_events,
                (QStringList { QStringLiteral("value = after a drop"), front,
                    QStringLiteral("value = next"), front }));
        } else {
            QVERIFY(dropped > 1);
            QVERIFY2(later.lines().contains(QStringLiteral(
                         "single-instance guard: the running copy did not confirm the hand-over "
                         "within 5 s; the arguments may not have arrived")),
                qPrintable(later.lines().join(u'\n')));
            QVERIFY(started.elapsed() < Kiosk::endWithinMs);
        }
    }

    // The later start closes only on the agreed answer byte: a listener that answers with any
    // other byte has not confirmed the message, and the later start says so (and still ends
    // with exit code 0); the agreed byte confirms it, and nothing is logged.
    void onlyTheAgreedAnswerConfirms_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("the agreed byte") << QByteArray(1, HandOverMessage::received) << true;
        QTest::newRow("another byte") << QByteArray("x") << false;
        QTest::newRow("a zero byte") << QByteArray(1, '\0') << false;
        QTest::newRow("the agreed byte plus one")
            << QByteArray(1, HandOverMessage::received + 1) << false;
    }

    void onlyTheAgreedAnswerConfirms()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, confirmed);
        m_guard.reset();
        OsLock held(InstanceGuard::lockFilePath(singleInstanceGuardName));
        QVERIFY(held.tryLock() == OsLock::Result::taken);
        QLocalServer listener;
        QByteArray message;
        QList<QLocalSocket *> sockets;
        connect(&listener, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *socket = listener.nextPendingConnection()) {
                sockets << socket;
                connect(socket, &QLocalSocket::readyRead, this, [&, socket] {
                    message += socket->readAll();
                    if (message.endsWith(']'))
                        socket->write(answer);
                });
            }
        });
        QVERIFY(listener.listen(serverName()));
        Kiosk later({ QStringLiteral("asked") });
        QVERIFY(QTest::qWaitFor([&] { return !later.running(); }, Kiosk::endWithinMs));
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(message, HandOverMessage::encode({ QStringLiteral("asked") }));
        const bool saidSo = later.lines().contains(
            QStringLiteral("single-instance guard: the running copy did not confirm the "
                           "hand-over within 5 s; the arguments may not have arrived"));
        QVERIFY2(saidSo == !confirmed, qPrintable(later.lines().join(u'\n')));
        qDeleteAll(sockets);
    }

    // Several later starts at once: each message is handled whole, with its own lines and
    // its own bring-to-front, one after the other.
    void burstOfLaterStarts()
    {
        constexpr int count = 6;
        std::vector<std::unique_ptr<Kiosk>> starts;
        for (int i = 0; i < count; ++i) {
            starts.push_back(std::make_unique<Kiosk>(QStringList {
                QStringLiteral("burst %1").arg(i), QStringLiteral("end %1").arg(i) }));
        }
        for (auto &start : starts)
            QCOMPARE(start->exitCode(), 0);
        QTRY_COMPARE(g_events.size(), 3 * count);

        QSet<QString> seen;
        for (int i = 0; i < count; ++i) {
            const QString first = g_events.at(3 * i);
            QVERIFY2(first.startsWith(QStringLiteral("value = burst ")), qPrintable(first));
            const QString n = first.mid(QStringLiteral("value = burst ").size());
            QCOMPARE(g_events.at(3 * i + 1), QStringLiteral("value = end ") + n);
            QCOMPARE(g_events.at(3 * i + 2), front);
            seen.insert(n);
        }
        QCOMPARE(seen.size(), count);
    }

private:
    void becomeFirst()
    {
        m_guard = InstanceGuard::tryBecomeFirst(
            singleInstanceGuardName, singleInstancePipePath, onSecondInstance);
        if (!m_guard)
            return;
        connect(m_guard.get(), &InstanceGuard::handOverHandled, this, [] { g_events << front; });
        // As the kiosk does: each hand-over brings its window to the front.
        connect(m_guard.get(), &InstanceGuard::handOverHandled, m_window.get(),
            [window = m_window.get()] { bringToFront(window); });
    }

    std::unique_ptr<InstanceGuard> m_guard;
    std::unique_ptr<QWindow> m_window;
    QtMessageHandler m_previousHandler = nullptr;
};

QTEST_MAIN(TestInstanceGuard)
#include "tst_instance_guard.moc"
