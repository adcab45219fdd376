#pragma once

#include <QStringList>

#include <functional>

// A subcommand of price-checker-admin. A command file defines one static AdminCommand;
// the constructor adds it to the list that main() dispatches on.
struct AdminCommand {
    using Run = std::function<int(const QStringList &args)>;
    AdminCommand(const char *name, const char *usage, Run run);

    const char *name;
    const char *usage;
    Run run;
};
