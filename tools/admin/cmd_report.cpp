#include "admin_command.h"
#include "admin_live.h"
#include "live_admin/not_found_text.h"

#include <QRegularExpression>
#include <QTextStream>

namespace
{
const char usage[] = "report not-found [--since WHEN]\n"
                     "                        the codes scanned and not found, most often first";

// WHEN: a day ("2027-01-04"), "today", "yesterday", or days back ("7d").
std::optional<QDate> sinceDay(const QString &when)
{
    const QDate today = QDate::currentDate();
    if (when == u"today")
        return today;
    if (when == u"yesterday")
        return today.addDays(-1);
    static const QRegularExpression back(QStringLiteral("^(\\d{1,3})d$"));
    if (const QRegularExpressionMatch m = back.match(when); m.hasMatch())
        return today.addDays(-m.captured(1).toLongLong());
    const QDate day = QDate::fromString(when, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

int run(const QStringList &args)
{
    QTextStream err(stderr);
    std::optional<QDate> since = QDate::currentDate();
    if (args.size() == 3 && args[1] == u"--since")
        since = sinceDay(args[2]);
    if (args.value(0) != u"not-found" || (args.size() != 1 && args.size() != 3) || !since) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    const QStringList asked { QStringLiteral("not-found"), since->toString(Qt::ISODate) };
    if (const std::optional<int> code = runInKiosk(QStringLiteral("report"), asked))
        return *code;
    // No kiosk runs: its file holds everything up to its end.
    const NotFoundReport report(NotFoundReport::defaultPath());
    QTextStream(stdout) << notFoundText(report, *since);
    return 0;
}

const AdminCommand command("report", usage, run,
    "not-found: the codes customers scanned that the server did not know, one line each, most\n"
    "often first: code, tab, how often since WHEN, tab, when last (ISO 8601, this computer's\n"
    "time). WHEN is a day (2027-01-04), today (the default), yesterday or days back (7d); the\n"
    "kiosk keeps 31 days and at most 2000 codes (those seen longest ago go first), in\n"
    "not_found.json beside its log, and only the codes. A running kiosk answers itself.\n"
    "Exit codes: 0 printed (nothing when no code was missed); 6, 7 as for scan; 64 wrong\n"
    "arguments.\n");
} // namespace
