#include "admin_command.h"
#include "admin_settings.h"
#include "api/branch/branch_api.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>

namespace
{
// Lists the branches of the organisation server saved at sign-in: id, tab, name, tab, price
// type. Exits with 3 when the list is empty (a failure is in the log line above).
int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!args.isEmpty()) {
        err << "usage: price-checker-admin branches\n";
        return exitUsage;
    }
    if (!openSettings(err))
        return 3;
    const QList<BranchRecord> branches = waitForTask(BranchApi().branches());
    closeSettings();
    for (const BranchRecord &branch : branches)
        out << branch.id << "\t" << branch.name << "\t" << branch.priceType << "\n";
    if (branches.isEmpty()) {
        err << "No branches.\n";
        return 3;
    }
    return 0;
}

const AdminCommand command("branches",
    "branches              list the saved server's branches "
    "(id, name, price type)",
    run,
    "Asks the organisation server saved at sign-in for its branches, with the saved token,\n"
    "and prints one line per branch: id, tab, name, tab, price type. The request's log lines\n"
    "go to standard error.\n"
    "Exit codes: 0 branches listed; 3 no branches (the request failed, or the list is empty,\n"
    "or the settings cannot be opened); 64 wrong arguments.\n");
} // namespace
