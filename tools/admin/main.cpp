#include "admin_command.h"

#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QTextStream>

#include <vector>

namespace {
std::vector<const AdminCommand *> &commands()
{
    static std::vector<const AdminCommand *> list;
    return list;
}

int usage(QTextStream &out)
{
    out << "usage: price-checker-admin COMMAND [ARGS]\n";
    for (const AdminCommand *c : commands())
        out << "  " << c->usage << "\n";
    return 64;
}
} // namespace

AdminCommand::AdminCommand(const char *name, const char *usage, Run run)
    : name(name)
    , usage(usage)
    , run(std::move(run))
{
    commands().push_back(this);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setApplicationIdentity();
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(err);
    const QString name = args.takeFirst();
    for (const AdminCommand *c : commands()) {
        if (name == QLatin1String(c->name))
            return c->run(args);
    }
    return usage(err);
}
