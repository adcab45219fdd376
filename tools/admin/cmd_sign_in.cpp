#include "admin_command.h"
#include "admin_settings.h"
#include "api/branch/branch_api.h"
#include "api/sign_in/sign_in_api.h"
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
constexpr int exitRefused = 2;
constexpr int exitFailed = 3;
constexpr int exitNoBranch = 4;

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

QCoro::Task<int> provision(QString org, QString login, QString password,
    std::optional<qint64> branchId, QTextStream &out, QTextStream &err)
{
    const SignInApi::Result signedIn = co_await SignInApi().signIn(login, org, password);
    if (signedIn == SignInApi::Refused) {
        err << "The sign-in service refused the organisation, login or password.\n";
        co_return exitRefused;
    }
    if (signedIn != SignInApi::Accepted) {
        err << "The sign-in failed (see the log line above).\n";
        co_return exitFailed;
    }

    const QList<BranchRecord> branches = co_await BranchApi().branches();
    const BranchRecord *chosen = nullptr;
    for (const BranchRecord &branch : branches) {
        if (!branchId || branch.id == *branchId) {
            chosen = &branch;
            break;
        }
    }
    if (!chosen) {
        err << (branches.isEmpty() ? "The server listed no branches.\n"
                                   : "No branch with that id. The branches are:\n");
        for (const BranchRecord &branch : branches)
            err << "  " << branch.id << "\t" << branch.name << "\n";
        co_return exitNoBranch;
    }

    try {
        co_await SettingsStore::instance().saveBranch(chosen->id, chosen->name, chosen->priceType);
    } catch (const std::exception &e) {
        // Nothing of the sign-in is saved then: it is written with the branch, in one write.
        err << "Cannot save the sign-in: " << e.what() << "\n";
        co_return exitFailed;
    }
    out << "Signed in to " << org << ", branch " << chosen->id << " " << chosen->name << "\n";
    co_return 0;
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
    if (!openSettings(err))
        return exitFailed;
    const int code = waitForTask(provision(org, login, password, branchId, out, err));
    closeSettings();
    return code;
}

const AdminCommand command("sign-in", usage, run,
    "Signs the device in as the kiosk's two sign-in pages do and saves the same settings: the\n"
    "token, organisation ID and server address with the branch (--branch ID, or the first\n"
    "one listed), all in one write, so that a fault leaves the device as it was before. The\n"
    "password is read from standard input, never from the command line.\n"
    "PRICE_CHECKER_SIGN_IN_URL in the environment overrides the sign-in service's address.\n"
    "Exit codes: 0 signed in (and saved to the disk); 2 refused; 3 failed, nothing saved (see\n"
    "the log line above); 4 no such branch;\n"
    "64 wrong arguments.\n");
} // namespace
