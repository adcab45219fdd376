#include "admin_command.h"
#include "app/startup.h"

#include <QFile>
#include <QTextStream>

namespace
{
constexpr int exitNoFile = 1;
// The kiosk's file is a few kilobytes; anything far larger is not its file.
constexpr qint64 maxBytes = 1024 * 1024;

const char usage[] = "metrics [--file PATH]  print the kiosk's metrics file (Prometheus text)";

int run(const QStringList &args)
{
    QTextStream err(stderr);
    KioskOptions options;
    if (args.size() == 2 && args[0] == u"--file")
        options.metricsFile = args[1];
    else if (!args.isEmpty()) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    const QString path = metricsFilePath(options);
    if (path.isEmpty()) {
        err << "No metrics file on this device: its folder does not exist.\n";
        return exitNoFile;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Cannot read " << path << ": " << file.errorString()
            << " (the kiosk writes it every 15 s while it runs)\n";
        return exitNoFile;
    }
    const QByteArray text = file.read(maxBytes + 1);
    if (text.size() > maxBytes) {
        err << path << " is larger than " << maxBytes << " bytes: not the kiosk's file\n";
        return exitNoFile;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size())
        return exitNoFile;
    return 0;
}

const AdminCommand command("metrics", usage, run,
    "Prints the metrics file that the running kiosk writes every 15 s and at its end, in the\n"
    "Prometheus text format the node exporter's textfile collector reads: by default the\n"
    "build's file (see price-checker --help), or PATH. The figures count from the kiosk's\n"
    "start; price_checker_metrics_written_timestamp_seconds says when it was written.\n"
    "Exit codes: 0 printed; 1 no such file (none set up, or the kiosk has not written it);\n"
    "64 wrong arguments.\n");
} // namespace
