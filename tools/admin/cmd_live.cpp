#include "admin_command.h"
#include "admin_live.h"
#include "admin_settings.h"

#include <QSaveFile>
#include <QTextStream>

// The commands that act on the running kiosk itself; without one they say so and end with
// exitNoKiosk (sign-out, which also works on the settings file, aside).
namespace
{
const char liveCodes[] = "6 the kiosk's channel is not open to this user; 7 the kiosk did not\n"
                         "answer in time; 8 no kiosk of this user runs; 64 wrong arguments.\n";

int needsKiosk(const QString &command, const QStringList &args)
{
    if (const std::optional<int> code = runInKiosk(command, args))
        return *code;
    QTextStream(stderr) << "No kiosk of this user runs.\n";
    return exitNoKiosk;
}

int scan(const QStringList &args)
{
    if (args.size() != 1 || args[0].isEmpty() || args[0].size() > live_admin::maxCodeChars) {
        QTextStream(stderr) << "usage: price-checker-admin scan BARCODE\n";
        return exitUsage;
    }
    return needsKiosk(QStringLiteral("scan"), args);
}

int screenshot(const QStringList &args)
{
    QTextStream err(stderr);
    if (args.size() != 1 || args[0].isEmpty()) {
        err << "usage: price-checker-admin screenshot FILE\n";
        return exitUsage;
    }
    QByteArray png;
    const std::optional<int> code = runInKiosk(QStringLiteral("screenshot"), {}, {}, &png);
    if (!code) {
        err << "No kiosk of this user runs.\n";
        return exitNoKiosk;
    }
    if (*code != 0)
        return *code;
    QSaveFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        err << "Cannot write " << args[0] << ": " << file.errorString() << "\n";
        return 3;
    }
    return 0;
}

int stop(const QStringList &args)
{
    if (!args.isEmpty()) {
        QTextStream(stderr) << "usage: price-checker-admin stop\n";
        return exitUsage;
    }
    return needsKiosk(QStringLiteral("stop"), args);
}

int restart(const QStringList &args)
{
    if (!args.isEmpty()) {
        QTextStream(stderr) << "usage: price-checker-admin restart\n";
        return exitUsage;
    }
    return needsKiosk(QStringLiteral("restart"), args);
}

int signOut(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!args.isEmpty()) {
        err << "usage: price-checker-admin sign-out\n";
        return exitUsage;
    }
    if (const std::optional<int> code = runInKiosk(QStringLiteral("sign-out"), args))
        return *code;
    if (!openSettings(err))
        return 3;
    int code = 0;
    try {
        waitForTask(SettingsStore::instance().saveSignOut());
        out << "Signed out.\n";
    } catch (const std::exception &e) {
        err << "Not signed out: " << e.what() << "\n";
        code = 3;
    }
    closeSettings();
    return code;
}

const QByteArray scanDetails
    = QByteArray("Hands BARCODE to the running kiosk as if the scanner had typed it: it is looked "
                 "up, shown\n"
                 "on the screen and counted like any scan.\n"
                 "Exit codes: 0 shown; 5 the kiosk shows its sign-in screen; ")
    + liveCodes;
const AdminCommand scanCommand("scan", "scan BARCODE          a test scan into the running kiosk",
    scan, scanDetails.constData());

const QByteArray screenshotDetails
    = QByteArray(
          "Writes what the running kiosk's window shows now, as drawn, to FILE as a PNG picture\n"
          "and prints its size (WIDTHxHEIGHT).\n"
          "Exit codes: 0 written; 3 the window cannot be drawn, or FILE cannot be written; ")
    + liveCodes;
const AdminCommand screenshotCommand("screenshot",
    "screenshot FILE       a PNG of what the running kiosk shows", screenshot,
    screenshotDetails.constData());

const QByteArray stopDetails
    = QByteArray(
          "Ends the running kiosk as closing its window does. A unit that always restarts it (the\n"
          "kiosk session's price-checker-kiosk@) starts it again: stop the unit with systemctl.\n"
          "Exit codes: 0 it ends; ")
    + liveCodes;
const AdminCommand stopCommand(
    "stop", "stop                  end the running kiosk", stop, stopDetails.constData());

const QByteArray restartDetails = QByteArray("Ends the running kiosk and starts it again with the "
                                             "same options, whatever started it: a\n"
                                             "systemd unit of the package starts it again itself, "
                                             "otherwise the kiosk starts its next\n"
                                             "copy once it has let go of its settings.\n"
                                             "Exit codes: 0 it starts again; ")
    + liveCodes;
const AdminCommand restartCommand("restart",
    "restart               end the running kiosk and start it again", restart,
    restartDetails.constData());

const AdminCommand signOutCommand("sign-out",
    "sign-out              sign the device out (the kiosk shows its sign-in screen)", signOut,
    "Saves the device as not signed in and drops its token; a running kiosk saves it itself\n"
    "and starts again on its sign-in screen.\n"
    "Exit codes: 0 signed out; 3 the settings cannot be saved; 6, 7 as for scan; 64 wrong\n"
    "arguments.\n");
} // namespace
