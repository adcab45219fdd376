#include "admin_command.h"
#include "admin_live.h"
#include "admin_settings.h"
#include "live_admin/device_sign_in.h"
#include "platform/console_text.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace
{
constexpr int exitFailed = 3;

const char usage[] = "sign-in --org ORG --login LOGIN [--branch ID]\n"
                     "                        sign this device in; the password is read from "
                     "standard input";

// Longer input is no password of ours; it is cut here rather than held whole.
constexpr qsizetype maxPasswordChars = 1024;

// One line from standard input, without echo when a person types it at a terminal. A Windows
// console is read in its own wide characters (a Cyrillic password typed there arrives as
// typed); redirected input is read as UTF-8.
QString readPassword(QTextStream &err)
{
#ifdef Q_OS_WIN
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
        err << "Password: ";
        err.flush();
        const std::optional<std::string> typed
            = console_text::readConsoleLine(std::size_t(maxPasswordChars), false);
        err << "\n";
        err.flush();
        return typed ? QString::fromStdString(*typed) : QString();
    }
    const bool terminal = false;
#else
    termios saved {};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    if (terminal) {
        err << "Password: ";
        err.flush();
    }
    QTextStream in(stdin);
    const QString password = in.readLine(maxPasswordChars);
#ifndef Q_OS_WIN
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << "\n";
    }
#endif
    return password;
}

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString org;
    QString login;
    std::optional<qint64> branchId;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            err << "usage: price-checker-admin " << usage << "\n";
            return exitUsage;
        }
        const QString &value = args[i + 1];
        if (args[i] == u"--org") {
            org = value;
        } else if (args[i] == u"--login") {
            login = value;
        } else if (args[i] == u"--branch") {
            bool ok = false;
            branchId = value.toLongLong(&ok);
            if (!ok) {
                err << "--branch wants a branch id (a whole number)\n";
                return exitUsage;
            }
        } else {
            err << "usage: price-checker-admin " << usage << "\n";
            return exitUsage;
        }
    }
    if (org.isNull() || login.isNull()) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }

    const QString password = readPassword(err);
    // The running kiosk signs itself in and starts again on its price check screen.
    if (const std::optional<int> code = runInKiosk(QStringLiteral("sign-in"), args, password))
        return *code;
    if (!openSettings(err))
        return exitFailed;
    // Read, then let go of while the servers are asked: a kiosk that starts meanwhile is not
    // held up by a sign-in that may wait for two time limits.
    closeSettings();
    const live_admin::Reply reply = waitForTask(signInDevice(org, login, password, branchId, true));
    closeSettings();
    out << reply.out;
    err << reply.err;
    return reply.exit;
}

const AdminCommand command("sign-in", usage, run,
    "Signs the device in as the kiosk's two sign-in pages do and saves the same settings: the\n"
    "token, organisation ID and server address with the branch (--branch ID, or the first\n"
    "one listed), all in one write, so that a fault leaves the device as it was before. The\n"
    "password is read from standard input, never from the command line.\n"
    "PRICE_CHECKER_SIGN_IN_URL in the environment overrides the sign-in service's address.\n"
    "Nothing is saved unless the sign-in and the branch list both succeed, and then all of it\n"
    "in one write.\n"
    "Exit codes: 0 signed in (and saved to the disk); 2 refused; 3 failed, nothing saved (no\n"
    "answer within the time limit, which the message names; a network failure; the settings\n"
    "cannot be saved); 4 no such branch, or the server listed none; 64 wrong arguments.\n");
} // namespace
