#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace bench
{

namespace
{
[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << "bench: " << what << "\n";
    std::exit(1);
}
} // namespace

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = size_t(std::ceil(p / 100.0 * double(samples.size())));
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

long pssKiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int otherQtProcesses(const QList<qint64> &except)
{
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid() || except.contains(pid))
            continue;
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Gui"))
            ++count;
    }
    return count;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

DemoDevice::DemoDevice(int latencyMs, bool signedIn)
{
    if (!m_home.isValid())
        fail(QStringLiteral("no temporary folder"));
    for (const char *sub : { "data", "config", "run" })
        QDir(m_home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto *server = new QProcess;
    server->setProgram(QStringLiteral(PC_DEMO_BACKOFFICE));
    server->setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
        QStringLiteral("--latency-ms"), QString::number(latencyMs) });
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->start();
    if (!server->waitForStarted(10000))
        fail(QStringLiteral("demo-backoffice did not start"));
    m_backofficePid = server->processId();
    static const QRegularExpression listening(QStringLiteral("^listening on (\\S+)"));
    while (m_serverUrl.isEmpty()) {
        if (!server->canReadLine() && !server->waitForReadyRead(10000))
            fail(QStringLiteral("demo-backoffice did not say where it listens"));
        while (server->canReadLine()) {
            const auto match = listening.match(QString::fromUtf8(server->readLine()).trimmed());
            if (match.hasMatch())
                m_serverUrl = match.captured(1);
        }
    }
    if (m_serverUrl.endsWith(QLatin1Char('/')))
        m_serverUrl.chop(1);

    if (!signedIn)
        return;
    QProcess admin;
    admin.setProcessEnvironment(environment());
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(QStringLiteral(PC_ADMIN),
        { QStringLiteral("sign-in"), QStringLiteral("--org"), QStringLiteral("demo"),
            QStringLiteral("--login"), QStringLiteral("demo") });
    admin.write("demo\n");
    admin.closeWriteChannel();
    if (!admin.waitForFinished(30000) || admin.exitCode() != 0)
        fail(QStringLiteral("price-checker-admin sign-in failed:\n")
            + QString::fromUtf8(admin.readAll()));
}

DemoDevice::~DemoDevice()
{
    if (m_backofficePid > 0)
        ::kill(pid_t(m_backofficePid), SIGTERM);
}

QProcessEnvironment DemoDevice::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PRICE_CHECKER_SIGN_IN_URL"), m_serverUrl);
    return env;
}

void DemoDevice::adoptEnvironment() const
{
    const QProcessEnvironment env = environment();
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
}

QStringList DemoDevice::knownBarcodes(int count) const
{
    // Every valid EAN-13 in the demo catalogue is a code the server knows.
    static const QRegularExpression ean(QStringLiteral("\\b(\\d{13})\\b"));
    QStringList codes;
    const QDir dir(QStringLiteral(PC_DEMO_BACKOFFICE_SOURCE));
    for (const QString &name : dir.entryList({ QStringLiteral("*.csv") })) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto it = ean.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext() && codes.size() < count) {
            const QString code = it.next().captured(1);
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += (code[i].digitValue()) * (i % 2 ? 3 : 1);
            if ((10 - sum % 10) % 10 == code[12].digitValue() && !codes.contains(code))
                codes << code;
        }
    }
    if (codes.isEmpty())
        fail(QStringLiteral("no barcodes in the demo catalogue"));
    return codes;
}

} // namespace bench
