#include "startup.h"

#include "box_store/value.h"
#include "platform/debug_log.h"
#include "platform/log_quote.h"
#include "settings/settings_store.h"
#include "utils/blocking_wait.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QSettings>
#endif
#include <algorithm>
#include <chrono>
#include <exception>

#ifndef PRICE_CHECKER_METRICS_FILE
#define PRICE_CHECKER_METRICS_FILE ""
#endif

KioskOptions parseKioskOptions(const QStringList &arguments)
{
    KioskOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--metrics-file" && i + 1 < arguments.size())
            options.metricsFile = arguments[++i];
        else if (argument.startsWith(u"--metrics-file="))
            options.metricsFile = argument.mid(qsizetype(sizeof "--metrics-file=") - 1);
        else if (argument == u"--fullscreen")
            options.fullscreen = true;
        else if (argument == u"--hide-cursor")
            options.hideCursor = true;
        else if (argument == u"--help" || argument == u"-h")
            options.help = true;
        else if (argument == u"--version")
            options.version = true;
        else if (argument == u"--renderer=software")
            options.renderer = KioskOptions::Renderer::software;
        else if (argument == u"--renderer=hardware")
            options.renderer = KioskOptions::Renderer::hardware;
        else if (argument == u"--renderer=auto")
            options.renderer = KioskOptions::Renderer::automatic;
        else if (argument == u"--scanner=us")
            options.scanner = KioskOptions::Scanner::us;
        else if (argument == u"--scanner=layout")
            options.scanner = KioskOptions::Scanner::layout;
        else if (argument.startsWith(u'-'))
            options.unknown << argument;
    }
    return options;
}

QString metricsFilePath(const KioskOptions &options)
{
    if (options.metricsFile)
        return *options.metricsFile;
#ifdef Q_OS_WIN
    // The installer records the machine's choice (/METRICSFILE=, empty for none); it applies
    // as it stands, the installer having made its folder.
    const QSettings machine(
        QStringLiteral("HKEY_LOCAL_MACHINE\\" PRICE_CHECKER_MACHINE_KEY), QSettings::NativeFormat);
    if (const QVariant chosen = machine.value(QStringLiteral("MetricsFile")); chosen.isValid())
        return chosen.toString();
#endif
    const QString path = QStringLiteral(PRICE_CHECKER_METRICS_FILE);
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
        return {};
    return path;
}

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
        .arg(QStringLiteral(PRICE_CHECKER_METRICS_FILE).isEmpty()
                ? QStringLiteral("none")
                : QStringLiteral(PRICE_CHECKER_METRICS_FILE " where its folder exists"));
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
