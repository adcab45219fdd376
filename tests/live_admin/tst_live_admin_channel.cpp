#include "live_admin/live_admin_client.h"
#include "live_admin/live_admin_server.h"
#include "log_capture.h"
#include "platform/app_identity.h"

#include <QCoro/QCoroTimer>
#include <QLocalSocket>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

// The running kiosk's admin channel between a real server and real clients on this machine:
// one frame each way, and every bound of the request (size, time, form, number at once).
class TestLiveAdminChannel : public QObject
{
    Q_OBJECT
    std::unique_ptr<LiveAdminServer> m_server;
    QList<live_admin::Request> m_handled;
    live_admin::Reply m_reply;
    bool m_hold = false;

    // The client's blocking wait runs on a worker, so that this thread's server answers.
    live_admin::Answer ask(const live_admin::Request &request)
    {
        QFuture<live_admin::Answer> answer = QtConcurrent::run(
            [request] { return live_admin::ask(request, LiveAdminServer::serverName()); });
        if (!QTest::qWaitFor([&] { return answer.isFinished(); }, 30000))
            qFatal("the client did not finish");
        return answer.result();
    }

    // A raw client that writes `bytes` and waits until the server ends the connection.
    bool cutOffAfter(const QByteArray &bytes, int withinMs)
    {
        QLocalSocket socket;
        socket.connectToServer(LiveAdminServer::serverName());
        if (!socket.waitForConnected(3000))
            return false;
        socket.write(bytes);
        socket.flush();
        return QTest::qWaitFor(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }, withinMs);
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        m_server = std::make_unique<LiveAdminServer>(
            [this](live_admin::Request request) -> QCoro::Task<live_admin::Reply> {
                m_handled << request;
                while (m_hold)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                live_admin::Reply reply = m_reply;
                co_return reply;
            });
        QVERIFY(m_server->listen());
    }
    void init()
    {
        m_handled.clear();
        m_reply = live_admin::Reply { 0, QStringLiteral("out ✓\n"), QStringLiteral("err\n"), {} };
        m_hold = false;
    }

    void answered()
    {
        const live_admin::Answer answer = ask({ QStringLiteral("set"),
            { QStringLiteral("idle-seconds"), QStringLiteral("30") }, QStringLiteral("pässword") });
        QCOMPARE(answer.kind, live_admin::Answer::Answered);
        QCOMPARE(answer.reply.exit, 0);
        QCOMPARE(answer.reply.out, QStringLiteral("out ✓\n"));
        QCOMPARE(answer.reply.err, QStringLiteral("err\n"));
        QCOMPARE(m_handled.size(), 1);
        QCOMPARE(m_handled[0].command, QStringLiteral("set"));
        QCOMPARE(m_handled[0].args, QStringList({ "idle-seconds", "30" }));
        QCOMPARE(m_handled[0].input, QStringLiteral("pässword"));
    }

    void aScreenshotsPicture()
    {
        m_reply.png = QByteArray(3 << 20, '\x89');
        const live_admin::Answer answer = ask({ QStringLiteral("screenshot"), {}, {} });
        QCOMPARE(answer.kind, live_admin::Answer::Answered);
        QCOMPARE(answer.reply.png, m_reply.png);
    }

    // Past its bound the reply is replaced by a failure, never cut short.
    void aReplyTooLarge()
    {
        m_reply.out = QString(live_admin::maxReplyBytes, u'x');
        const live_admin::Answer answer = ask({ QStringLiteral("settings"), {}, {} });
        QCOMPARE(answer.kind, live_admin::Answer::Answered);
        QCOMPARE(answer.reply.exit, 3);
        QVERIFY(answer.reply.out.isEmpty());
    }

    // Requests that are not ours are cut off and logged, and nothing of them is run.
    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");
        QByteArray huge(4, '\0');
        qToBigEndian(quint32(live_admin::maxRequestBytes + 1), huge.data());
        QTest::newRow("too large") << huge << "65537 bytes announced, 65536 at most";
        QTest::newRow("not JSON") << live_admin::frame("{\"command\": \"set\"") << "not a request";
        QTest::newRow("no command") << live_admin::frame(R"({"args": ["x"]})") << "not a request";
        QTest::newRow("an argument not text")
            << live_admin::frame(R"({"command": "set", "args": [1]})") << "not a request";
        QTest::newRow("half a frame, then silence")
            << live_admin::frame(R"({"command": "settings"})").left(10)
            << "not whole within 5000 ms";
    }

    void badRequests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        LogCapture log;
        QVERIFY(cutOffAfter(bytes, live_admin::requestTimeoutMs + 3000));
        QVERIFY(m_handled.isEmpty());
        QVERIFY2(
            log.lines().contains(QStringLiteral("admin channel: a request cut off: ") + logged),
            qPrintable(log.lines().join(u'\n')));
    }

    // While as many requests as the channel serves at once are under way, one more is
    // refused at once; the ones under way are answered.
    void tooManyAtOnce()
    {
        m_hold = true;
        // A pool of its own: the shared one has a thread a core, and CI may have two.
        QThreadPool pool;
        pool.setMaxThreadCount(live_admin::maxConnections + 1);
        QList<QFuture<live_admin::Answer>> held;
        for (int i = 0; i < live_admin::maxConnections; ++i) {
            held << QtConcurrent::run(&pool, [] {
                return live_admin::ask({ QStringLiteral("lookup"), { QStringLiteral("1") }, {} },
                    LiveAdminServer::serverName());
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_handled.size(), live_admin::maxConnections, 10000);
        LogCapture log;
        QFuture<live_admin::Answer> extra = QtConcurrent::run(&pool, [] {
            return live_admin::ask(
                { QStringLiteral("settings"), {}, {} }, LiveAdminServer::serverName());
        });
        QTRY_VERIFY_WITH_TIMEOUT(extra.isFinished(), 10000);
        QCOMPARE(extra.result().kind, live_admin::Answer::Failed);
        QVERIFY(log.lines().contains(
            QStringLiteral("admin channel: a request refused: 4 are under way")));
        m_hold = false;
        for (QFuture<live_admin::Answer> &f : held) {
            QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 10000);
            QCOMPARE(f.result().kind, live_admin::Answer::Answered);
        }
    }

    // Without a kiosk listening the tool is told so, and goes to the files.
    void nobodyListens()
    {
        m_server.reset();
        const live_admin::Answer answer = ask({ QStringLiteral("settings"), {}, {} });
        QCOMPARE(answer.kind, live_admin::Answer::NoKiosk);
    }
};

QTEST_GUILESS_MAIN(TestLiveAdminChannel)
#include "tst_live_admin_channel.moc"
