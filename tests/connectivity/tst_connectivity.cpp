#include "connectivity/connectivity.h"
#include "tasks/blocking_wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Connectivity;
using Kind = ConnectivityKind;

namespace
{
// Writes one interface folder the way the kernel lays it out. Each token of `traits` is
// "file=value" (a file), "UPPER=value" (a line of uevent), "+dir" (a folder) or
// "@link=target" (a symbolic link).
void addInterface(const QString &root, const QString &name, const QString &traits)
{
    const QString dir = root + u'/' + name;
    QVERIFY(QDir().mkpath(dir));
    QString uevent = QStringLiteral("INTERFACE=") + name + u'\n';
    for (const QString &token : traits.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'+')) {
            QVERIFY(QDir().mkpath(dir + u'/' + token.mid(1)));
            continue;
        }
        const QString key = token.section(u'=', 0, 0);
        const QString value = token.section(u'=', 1);
        if (token.startsWith(u'@')) {
            const QString link = dir + u'/' + key.mid(1);
            QVERIFY(QDir().mkpath(QFileInfo(link).path()));
            QVERIFY(QFile::link(value, link));
        } else if (key == key.toUpper()) {
            uevent += token + u'\n';
        } else {
            QFile file(dir + u'/' + key);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value.toLatin1() + '\n');
        }
    }
    QFile file(dir + QStringLiteral("/uevent"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(uevent.toLatin1());
}

// What a working link of each sort shows; cases add or change tokens.
const QString upNic = QStringLiteral("type=1 flags=0x1003 operstate=up carrier=1 +device");
const QString upNoCarrierReport = QStringLiteral("flags=0x1091 operstate=unknown carrier=1");
} // namespace

using Links = QList<QPair<QString, QString>>;

class TestConnectivity : public QObject
{
    Q_OBJECT
private slots:
    void kernelInterfaces_data()
    {
        QTest::addColumn<Links>("links");
        QTest::addColumn<ConnectivityKinds>("expected");
        const ConnectivityKinds none { Kind::none };

        QTest::newRow("no interfaces") << Links {} << none;
        QTest::newRow("loopback only")
            << Links { { "lo", "type=772 flags=0x9 operstate=unknown carrier=1" } } << none;
        QTest::newRow("wired, cable in")
            << Links { { "eth0", upNic } } << ConnectivityKinds { Kind::ethernet };
        QTest::newRow("wired, no cable")
            << Links { { "eth0", "type=1 flags=0x1003 operstate=down +device" } } << none;
        QTest::newRow("wired, switched off")
            << Links { { "eth0", "type=1 flags=0x1002 operstate=up carrier=1 +device" } } << none;
        QTest::newRow("wi-fi by wireless folder")
            << Links { { "wlp2s0", upNic + " +wireless" } } << ConnectivityKinds { Kind::wifi };
        QTest::newRow("wi-fi by phy80211 link")
            << Links { { "wlan0", upNic + " @phy80211=../../ieee80211/phy0" } }
            << ConnectivityKinds { Kind::wifi };
        QTest::newRow("wi-fi still authenticating")
            << Links { { "wlan0", "type=1 flags=0x1003 operstate=dormant +device +wireless" } }
            << none;
        QTest::newRow("modem by DEVTYPE")
            << Links { { "wwan0", "type=519 DEVTYPE=wwan " + upNoCarrierReport } }
            << ConnectivityKinds { Kind::mobile };
        QTest::newRow("modem by driver") << Links {
            { "wwp0s20u4", upNic + " @device/driver=../../../bus/usb/drivers/qmi_wwan" }
        } << ConnectivityKinds { Kind::mobile };
        QTest::newRow("USB Ethernet by driver")
            << Links { { "enx0", upNic + " @device/driver=../../../bus/usb/drivers/r8152" } }
            << ConnectivityKinds { Kind::ethernet };
        QTest::newRow("bluetooth PAN") << Links { { "bnep0", upNic + " DEVTYPE=bluetooth" } }
                                       << ConnectivityKinds { Kind::bluetooth };
        QTest::newRow("tun") << Links {
            { "tun0", "type=65534 tun_flags=0x1001 " + upNoCarrierReport }
        } << ConnectivityKinds { Kind::vpn };
        QTest::newRow("tap") << Links {
            { "tap0", "type=1 flags=0x1003 operstate=up tun_flags=0x1002" }
        } << ConnectivityKinds { Kind::vpn };
        QTest::newRow("wireguard")
            << Links { { "wg0", "type=65534 DEVTYPE=wireguard " + upNoCarrierReport } }
            << ConnectivityKinds { Kind::vpn };
        QTest::newRow("ppp") << Links { { "ppp0", "type=512 " + upNoCarrierReport } }
                             << ConnectivityKinds { Kind::vpn };
        QTest::newRow("gre tunnel") << Links { { "gre1", "type=778 " + upNoCarrierReport } }
                                    << ConnectivityKinds { Kind::vpn };
        QTest::newRow("tun without carrier")
            << Links { { "tun0", "type=65534 flags=0x1091 operstate=unknown tun_flags=0x1001" } }
            << none;
        QTest::newRow("bridge") << Links {
            { "br0", "type=1 flags=0x1003 operstate=up DEVTYPE=bridge ifindex=3 iflink=3" }
        } << ConnectivityKinds { Kind::other };
        QTest::newRow("container uplink (veth)")
            << Links { { "eth0", "type=1 flags=0x1003 operstate=up ifindex=5 iflink=6" } }
            << ConnectivityKinds { Kind::ethernet };
        QTest::newRow("host side of a container link") << Links { { "veth1",
            "type=1 flags=0x1003 operstate=up ifindex=7 iflink=8 "
            "@master=../br0" } } << ConnectivityKinds { Kind::other };
        QTest::newRow("infiniband")
            << Links { { "ib0", "type=32 flags=0x1003 operstate=up +device" } }
            << ConnectivityKinds { Kind::other };
        QTest::newRow("everything at once, each kind once, in order")
            << Links { { "tun0", "type=65534 tun_flags=0x1001 " + upNoCarrierReport },
                   { "bnep0", upNic + " DEVTYPE=bluetooth" }, { "eth0", upNic }, { "eth1", upNic },
                   { "lo", "type=772 flags=0x9 operstate=unknown carrier=1" },
                   { "wlan0", upNic + " +wireless" } }
            << ConnectivityKinds { Kind::wifi, Kind::ethernet, Kind::bluetooth, Kind::vpn };
    }

    void kernelInterfaces()
    {
        QFETCH(Links, links);
        QFETCH(ConnectivityKinds, expected);
        QTemporaryDir root;
        for (const auto &[name, traits] : links) {
            addInterface(root.path(), name, traits);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(connectivityFromSysfs(root.path()), expected);
    }

    // This machine's own interfaces: whatever they are, the answer is well formed.
    void systemAnswerIsWellFormed()
    {
        const ConnectivityKinds kinds = systemConnectivity();
        QVERIFY(!kinds.isEmpty());
        QCOMPARE(normalized(kinds), kinds);
    }

    void injectedSourceIsNormalized()
    {
        setSource([] {
            return ConnectivityKinds { Kind::vpn, Kind::none, Kind::wifi, Kind::vpn };
        });
        QCOMPARE(waitForTask(checkConnectivity()), (ConnectivityKinds { Kind::wifi, Kind::vpn }));
        setSource([] { return ConnectivityKinds {}; });
        QCOMPARE(waitForTask(checkConnectivity()), ConnectivityKinds { Kind::none });
        setSource({});
    }

    // The source may take its time; meanwhile the UI thread keeps handling events, and the
    // answer comes back on the UI thread.
    void answersWithoutBlockingTheUiThread()
    {
        QSemaphore released;
        QThread *sourceThread = nullptr;
        setSource([&] {
            sourceThread = QThread::currentThread();
            return released.tryAcquire(1, 10000) ? ConnectivityKinds { Kind::ethernet }
                                                 : ConnectivityKinds {};
        });
        QTimer::singleShot(50, this, [&] { released.release(); });
        QThread *resumedOn = nullptr;
        auto query = [&]() -> QCoro::Task<ConnectivityKinds> {
            auto kinds = co_await checkConnectivity();
            resumedOn = QThread::currentThread();
            co_return kinds;
        };
        QCOMPARE(waitForTask(query()), ConnectivityKinds { Kind::ethernet });
        QVERIFY(sourceThread != thread());
        QCOMPARE(resumedOn, thread());
        setSource({});
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
