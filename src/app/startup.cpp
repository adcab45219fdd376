#include "app/startup.h"

#include "box_store/value.h"
#include "log/debug_log.h"
#include "log/log_quote.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <exception>

QString kioskVersionText()
{
    return QStringLiteral("price-checker ") + applicationVersion() + u'\n';
}

QString kioskHelpText()
{
    return QStringLiteral(
        "usage: price-checker [--fullscreen] [--hide-cursor] [--renderer=auto|software|hardware]\n"
        "                     [--scanner=us|layout] [--metrics-file PATH]\n"
        "       price-checker --help | --version\n"
        "\n"
        "The price checker kiosk: customers scan a barcode and see the item's prices.\n"
        "\n"
        "  --fullscreen   show the window full-screen, without decorations\n"
        "  --hide-cursor  hide the mouse pointer while the mouse is not moved\n"
        "  --renderer=software, --renderer=hardware\n"
        "                 draw with the software scene graph, or with the graphics adapter;\n"
        "                 by default (auto) software when the adapter rasterises in software\n"
        "  --scanner=layout\n"
        "                 read the scanner's keys as the active keyboard layout makes them,\n"
        "                 for a scanner set to that layout; by default (us) they are read by\n"
        "                 their places on a US keyboard, a scanner's factory setting\n"
        "  --metrics-file PATH\n"
        "                 write the kiosk's figures for Prometheus to PATH every 15 s (the\n"
        "                 node exporter's textfile collector reads it); an empty PATH writes\n"
        "                 none. By default: %1\n"
        "  --help         print this text and exit\n"
        "  --version      print the version and exit\n"
        "\n"
        "Only one copy runs per user. A later start hands its arguments to the running copy,\n"
        "which writes them to its log, comes to the front and keeps its own options.\n"
        "Unknown options are reported and ignored.\n"
        "\n"
        "The settings and the log file kiosk.log are in this user's application data folder;\n"
        "`price-checker-admin status` names it and `price-checker-admin logs` prints the log.\n"
        "\n"
        "Exit codes: 0 ended normally, also a later start that handed its arguments over;\n"
        "1 the window could not be built; 2 the saved settings could not be opened.\n")
        .arg(defaultMetricsFileText());
}

void onSecondInstance(const QStringList &arguments)
{
    // Any process of this user may connect: what it sends is bounded and escaped as a scanned
    // code is, so that it can neither forge log lines nor push the log's history out.
    const qsizetype logged = std::min(arguments.size(), maxLoggedHandOverArguments);
    for (qsizetype i = 0; i < logged; ++i)
        debugLog(QStringLiteral("value = ") + escapedForLog(arguments[i]));
    if (arguments.size() > logged) {
        debugLog(QStringLiteral("hand-over: %1 more arguments not logged")
                     .arg(arguments.size() - logged));
    }
}

QCoro::Task<> startUpTasks()
{
    co_await SettingsStore::instance().initialize();
}

std::optional<StartUpFailure> runStartUpTasks()
{
    using Cause = StartUpFailure::Cause;
    const QDeadlineTimer deadline(settingsLockWaitMs);
    bool waitLogged = false;
    for (;;) {
        try {
            waitForTask(startUpTasks());
            return std::nullopt;
        } catch (const box::LockedError &e) {
            const QString reason = QString::fromUtf8(e.what());
            if (deadline.hasExpired())
                return StartUpFailure { Cause::settingsInUse, reason, reason };
            if (!waitLogged) {
                debugLog(QStringLiteral("start-up: the saved settings are in use by another "
                                        "process; waiting up to %1 s for them")
                             .arg(settingsLockWaitMs / 1000.0));
                waitLogged = true;
            }
        } catch (const box::SharingError &e) {
            const QString reason = QString::fromUtf8(e.what());
            if (deadline.hasExpired()) {
                return StartUpFailure { Cause::settingsInUse,
                    QStringLiteral("the settings file is in use by another program: ") + reason,
                    reason };
            }
            if (!waitLogged) {
                debugLog(QStringLiteral("start-up: another program has the settings file open; "
                                        "waiting up to %1 s for it: ")
                             .arg(settingsLockWaitMs / 1000.0)
                    + reason);
                waitLogged = true;
            }
        } catch (const SettingsUnavailable &e) {
            return StartUpFailure { Cause::settingsUnwritable, QString::fromUtf8(e.what()),
                QString::fromStdString(e.technical()) };
        } catch (const std::exception &e) {
            const QString reason = QString::fromUtf8(e.what());
            return StartUpFailure { Cause::other, reason, reason };
        } catch (...) {
            return StartUpFailure { Cause::other, QStringLiteral("unknown failure"),
                QStringLiteral("unknown failure") };
        }
        // Hand-overs of later starts keep being served meanwhile.
        waitForTask(QCoro::sleepFor(std::chrono::milliseconds(
            std::min<qint64>(settingsLockRetryMs, deadline.remainingTime()))));
    }
}
