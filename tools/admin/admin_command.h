#pragma once

#include <QStringList>
#include <functional>

// A subcommand of price-checker-admin. A command file defines one static AdminCommand;
// the constructor adds it to the list that main() dispatches on. main() answers --help (or -h)
// among a command's arguments itself, with the usage line and the details.
struct AdminCommand {
    using Run = std::function<int(const QStringList &args)>;
    AdminCommand(const char *name, const char *usage, Run run, const char *details = "");

    const char *name;
    const char *usage; // the command's line in the overview: synopsis and a short summary
    Run run;
    const char *details; // what --help adds: options, output and exit codes
};

// Exit code of a command line that makes no sense; the usage is printed.
inline constexpr int exitUsage = 64;
