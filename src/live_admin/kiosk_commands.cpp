#include "live_admin/kiosk_commands.h"

#include "api/branch/branch_api.h"
#include "api/item/item_repository.h"
#include "connectivity/connectivity.h"
#include "live_admin/device_sign_in.h"
#include "live_admin/lookup_answer.h"
#include "live_admin/not_found_text.h"
#include "log/debug_log.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"
#include "ui/providers/language_catalogue.h"
#include "ui/providers/language_provider.h"
#include "ui/views/home_page/home_page_controller.h"
#include "ui/views/home_page/lookup_notice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QImage>
#include <QTimer>
#include <chrono>

namespace
{
using live_admin::Reply;

constexpr int exitUsage = 64;
constexpr int exitNotSaved = 3;
constexpr int exitNotSignedIn = 5;

bool s_restart = false;

Reply usage(const QString &line, const QString &why = {})
{
    Reply reply;
    reply.exit = exitUsage;
    if (!why.isEmpty())
        reply.err = why + QStringLiteral(".\n");
    reply.err += QStringLiteral("usage: price-checker-admin ") + line + u'\n';
    return reply;
}

std::optional<Reply> badCode(const QStringList &args, const char *command)
{
    if (args.size() == 1 && !args[0].isEmpty() && args[0].size() <= live_admin::maxCodeChars)
        return std::nullopt;
    return usage(QLatin1String(command) + QStringLiteral(" BARCODE"),
        args.size() == 1
            ? QStringLiteral("BARCODE is from 1 to %1 characters").arg(live_admin::maxCodeChars)
            : QString());
}

std::optional<Reply> notSignedIn()
{
    if (!SavedData::baseUrl.isEmpty() && !SavedData::token.isEmpty())
        return std::nullopt;
    Reply reply;
    reply.exit = exitNotSignedIn;
    reply.err = QStringLiteral("This device is not signed in: there is no server to ask. Sign "
                               "it in first (price-checker-admin sign-in).\n");
    return reply;
}
} // namespace

KioskCommands::KioskCommands(QObject *parent)
    : QObject(parent)
{
}

bool KioskCommands::restartAsked()
{
    return s_restart;
}

QCoro::Task<Reply> KioskCommands::handle(live_admin::Request request)
{
    const QString &c = request.command;
    if (c == u"set")
        co_return co_await set(request.args);
    if (c == u"settings")
        co_return settings(request.args);
    if (c == u"lookup")
        co_return co_await lookup(request.args);
    if (c == u"branches")
        co_return co_await branches(request.args);
    if (c == u"scan")
        co_return co_await scan(request.args);
    if (c == u"screenshot")
        co_return screenshot(request.args);
    if (c == u"sign-in")
        co_return co_await signIn(std::move(request));
    if (c == u"sign-out")
        co_return co_await signOut(request.args);
    if (c == u"report") {
        const QDate since = QDate::fromString(request.args.value(1), Qt::ISODate);
        if (request.args.size() != 2 || request.args[0] != u"not-found" || !since.isValid())
            co_return usage(QStringLiteral("report not-found [--since WHEN]"));
        Reply reply;
        reply.out = notFoundText(NotFoundReport::instance(), since);
        co_return reply;
    }
    if (c == u"stop" && request.args.isEmpty())
        co_return endLoop(false, QStringLiteral("The kiosk stops.\n"));
    if (c == u"restart" && request.args.isEmpty())
        co_return endLoop(true, QStringLiteral("The kiosk starts again.\n"));
    Reply reply;
    reply.exit = exitUsage;
    reply.err = QStringLiteral("The running kiosk does not take this request.\n");
    co_return reply;
}

QCoro::Task<Reply> KioskCommands::set(QStringList args)
{
    QString why;
    const std::optional<settings_table::Assignment> assignment
        = settings_table::parseAssignment(args, &why);
    if (!assignment)
        co_return usage(QStringLiteral("set NAME VALUE..."), why);
    const settings_table::Setting *setting = assignment->setting;
    const QVariant *value = &assignment->value;
    const bool isLanguage = setting->kind == settings_table::Kind::Language;
    if ((isLanguage || setting->kind == settings_table::Kind::LanguageName)
        && !LanguageCatalogue::instance().find(value->toString())) {
        co_return usage(QStringLiteral("set NAME VALUE..."),
            QStringLiteral("CODE is one of ")
                + LanguageCatalogue::instance().names().join(QStringLiteral(", "))
                + QStringLiteral(", or 0, 1, 2 for en, ru, uz"));
    }
    Reply reply;
    try {
        // The language as the flag button changes it: saved, then spoken at once.
        if (isLanguage)
            co_await LanguageProvider::instance()->changeLanguage(value->toString());
        else
            co_await SettingsStore::instance().saveSetting(*setting, *value);
    } catch (const std::exception &e) {
        reply.exit = exitNotSaved;
        reply.err = QStringLiteral("Not saved: ") + QString::fromUtf8(e.what()) + u'\n';
        co_return reply;
    }
    if (QLatin1String(setting->key) == QLatin1String(kIdleSecondsKey))
        HomePageController::idleTimeChanged();
    debugLog(
        QStringLiteral("setting changed by price-checker-admin: ") + QLatin1String(setting->name));
    reply.out = QLatin1String(setting->name) + QStringLiteral(": ")
        + settings_table::shown(*setting, SavedData::value(*setting)) + u'\n';
    for (const settings_table::Setting *with : settings_table::savedWith(*setting)) {
        reply.out += QLatin1String(with->name) + QStringLiteral(": ")
            + settings_table::shown(*with, SavedData::value(*with)) + u'\n';
    }
    co_return reply;
}

Reply KioskCommands::settings(const QStringList &args) const
{
    const bool raw = args == QStringList { QStringLiteral("--raw") };
    if (!args.isEmpty() && !raw)
        return usage(QStringLiteral("settings [--raw]"));
    Reply reply;
    for (const settings_table::Setting &s : settings_table::all()) {
        reply.out += QLatin1String(raw ? s.key : s.name) + QStringLiteral(": ")
            + settings_table::shown(s, SavedData::value(s), raw) + u'\n';
    }
    return reply;
}

QCoro::Task<Reply> KioskCommands::lookup(QStringList args)
{
    if (std::optional<Reply> bad = badCode(args, "lookup"))
        co_return *bad;
    if (std::optional<Reply> no = notSignedIn())
        co_return *no;
    const ItemRepository::ScanOutcome outcome = co_await ItemRepository().lookUpScan(args[0]);
    bool linkUp = true;
    if (needsLinkCheck(outcome.result))
        linkUp = Connectivity::hasUsableConnection(co_await Connectivity::checkConnectivity());
    Reply reply;
    reply.out
        = QString::fromStdString(lookupAnswer(outcome, lookupNotice(outcome.result, linkUp)).dump())
        + u'\n';
    reply.exit = outcome.result.item ? 0 : 1;
    co_return reply;
}

QCoro::Task<Reply> KioskCommands::branches(QStringList args)
{
    if (!args.isEmpty())
        co_return usage(QStringLiteral("branches"));
    if (std::optional<Reply> no = notSignedIn())
        co_return *no;
    const QList<BranchRecord> list = co_await BranchApi().branches();
    Reply reply;
    for (const BranchRecord &branch : list) {
        reply.out
            += QStringLiteral("%1\t%2\t%3\n").arg(branch.id).arg(branch.name).arg(branch.priceType);
    }
    if (list.isEmpty()) {
        reply.exit = 3;
        reply.err = QStringLiteral("No branches.\n");
    }
    co_return reply;
}

QCoro::Task<Reply> KioskCommands::scan(QStringList args)
{
    if (std::optional<Reply> bad = badCode(args, "scan"))
        co_return *bad;
    Reply reply;
    if (!SavedData::signInIsComplete()) {
        reply.exit = exitNotSignedIn;
        reply.err = QStringLiteral("The kiosk shows its sign-in screen; a scan shows nothing "
                                   "there.\n");
        co_return reply;
    }
    // The same road as a code the scanner typed, counted and shown as one.
    HomePageController controller;
    controller.submit(args[0]);
    co_await qCoro(&controller, &HomePageController::lookupFinished);
    reply.out = QStringLiteral("Scanned %1 on the screen.\n").arg(args[0]);
    co_return reply;
}

Reply KioskCommands::screenshot(const QStringList &args) const
{
    Reply reply;
    if (!args.isEmpty())
        return usage(QStringLiteral("screenshot FILE"));
    if (!m_window) {
        reply.exit = 3;
        reply.err = QStringLiteral("The kiosk has no window yet.\n");
        return reply;
    }
    const QImage picture = m_window->grabWindow();
    QBuffer png(&reply.png);
    if (picture.isNull() || !png.open(QIODevice::WriteOnly) || !picture.save(&png, "PNG")) {
        reply.exit = 3;
        reply.err = QStringLiteral("The window could not be drawn into a picture.\n");
        reply.png.clear();
        return reply;
    }
    reply.out = QStringLiteral("%1x%2\n").arg(picture.width()).arg(picture.height());
    return reply;
}

QCoro::Task<Reply> KioskCommands::signIn(live_admin::Request request)
{
    QString org;
    QString login;
    std::optional<qint64> branchId;
    const QStringList &args = request.args;
    const QString line = QStringLiteral("sign-in --org ORG --login LOGIN [--branch ID]");
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            co_return usage(line);
        if (args[i] == u"--org") {
            org = args[i + 1];
        } else if (args[i] == u"--login") {
            login = args[i + 1];
        } else if (args[i] == u"--branch") {
            bool ok = false;
            branchId = args[i + 1].toLongLong(&ok);
            if (!ok)
                co_return usage(line, QStringLiteral("--branch wants a branch id"));
        } else {
            co_return usage(line);
        }
    }
    if (org.isEmpty() || login.isEmpty())
        co_return usage(line);
    Reply reply = co_await signInDevice(org, login, request.input, branchId);
    if (reply.exit == 0) {
        debugLog(QStringLiteral("signed in by price-checker-admin; the kiosk starts again"));
        reply.out += endLoop(true, QStringLiteral("The kiosk starts again.\n")).out;
    }
    co_return reply;
}

QCoro::Task<Reply> KioskCommands::signOut(QStringList args)
{
    if (!args.isEmpty())
        co_return usage(QStringLiteral("sign-out"));
    Reply reply;
    try {
        co_await SettingsStore::instance().saveSignOut();
    } catch (const std::exception &e) {
        reply.exit = exitNotSaved;
        reply.err = QStringLiteral("Not signed out: ") + QString::fromUtf8(e.what()) + u'\n';
        co_return reply;
    }
    debugLog(QStringLiteral("signed out by price-checker-admin; the kiosk starts again"));
    reply.out = QStringLiteral("Signed out.\n") + endLoop(true, {}).out;
    co_return reply;
}

Reply KioskCommands::endLoop(bool restart, const QString &done)
{
    s_restart = s_restart || restart;
    // After the reply has left: the loop's end closes the window and the channel.
    QTimer::singleShot(std::chrono::milliseconds(300), QCoreApplication::instance(),
        [] { QCoreApplication::quit(); });
    Reply reply;
    reply.out = done.isEmpty() && restart ? QStringLiteral("The kiosk starts again.\n") : done;
    return reply;
}
