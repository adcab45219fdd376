#include "admin_command.h"
#include "app/startup.h"
#include "log/debug_log.h"
#include "platform/app_identity.h"
#include "platform/console_text.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
std::vector<const AdminCommand *> &commands()
{
    static std::vector<const AdminCommand *> list;
    return list;
}

void overview(QTextStream &out)
{
    out << "usage: price-checker-admin COMMAND [ARGS]\n"
           "       price-checker-admin --help | --version\n"
           "Support commands for the price checker kiosk of this user. "
           "COMMAND --help says more.\n";
    for (const AdminCommand *c : commands())
        out << "  " << c->usage << "\n";
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}
} // namespace

AdminCommand::AdminCommand(const char *name, const char *usage, Run run, const char *details)
    : name(name)
    , usage(usage)
    , run(std::move(run))
    , details(details)
{
    commands().push_back(this);
}

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The same bytes as elsewhere: `metrics` and `logs` print files as they are, and scripts
    // read the JSON lines of `lookup` and `dump-box`; a text-mode stream would add a CR to
    // each line.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // Branch names, passwords' prompts and errors in Cyrillic show as such in a console.
    console_text::routeStandardStreams();
    logToRedirectedStandardError();
    QCoreApplication app(argc, argv);
    setApplicationIdentity();
    QCoreApplication::setApplicationVersion(applicationVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        overview(err);
        return exitUsage;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        overview(out);
        return 0;
    }
    if (name == u"--version") {
        out << "price-checker-admin " << applicationVersion() << "\n";
        return 0;
    }
    for (const AdminCommand *c : commands()) {
        if (name != QLatin1String(c->name))
            continue;
        if (asksForHelp(args)) {
            out << "usage: price-checker-admin " << c->usage << "\n" << c->details;
            return 0;
        }
        return c->run(args);
    }
    err << "price-checker-admin: unknown command " << name << "\n";
    overview(err);
    return exitUsage;
}
