#include "live_admin/device_sign_in.h"

#include "api/api.h"
#include "api/api_exchange.h"
#include "api/branch/branch_api.h"
#include "api/sign_in/sign_in_api.h"
#include "settings/settings_store.h"

#include <QTextStream>

namespace
{
constexpr int exitRefused = 2;
constexpr int exitFailed = 3;
constexpr int exitNoBranch = 4;

// The headers of the saved settings with the new sign-in's organisation and token, so that
// the branch list is asked of the new server before anything is saved.
ApiHeaders headersOf(const QString &orgId, const QString &token)
{
    ApiHeaders headers = ApiConst::headers();
    for (auto &[name, value] : headers) {
        if (name == u"OrgID")
            value = orgId;
        else if (name == u"Authorization")
            value = token;
    }
    return headers;
}

} // namespace

QCoro::Task<live_admin::Reply> signInDevice(QString org, QString login, QString password,
    std::optional<qint64> branchId, bool settingsClosed)
{
    live_admin::Reply reply;
    QTextStream out(&reply.out);
    QTextStream err(&reply.err);
    const auto ended = [&](int code) {
        out.flush();
        err.flush();
        reply.exit = code;
        return reply;
    };
    SignInApi signIn;
    signIn.setSavesAcceptance(false);
    const SignInApi::Result signedIn = co_await signIn.signIn(login, org, password);
    if (signedIn == SignInApi::Refused) {
        err << "The sign-in service refused the organisation, login or password. Nothing was "
               "saved.\n";
        co_return ended(exitRefused);
    }
    if (signedIn != SignInApi::Accepted) {
        if (signIn.failureKind() == ApiFailure::Kind::TimedOut)
            err << "The sign-in service did not answer within "
                << timeLimitText(ApiTimeLimit::signIn) << ". Nothing was saved.\n";
        else
            err << "The sign-in failed: " << signIn.failure() << ". Nothing was saved.\n";
        co_return ended(exitFailed);
    }
    const SignInData data = signIn.accepted().value_or(SignInData {});
    if (data.token.isEmpty() || data.baseUrl.isEmpty()) {
        err << "The sign-in service accepted the sign-in but handed over no "
            << (data.token.isEmpty() ? "token" : "server address") << ". Nothing was saved.\n";
        co_return ended(exitFailed);
    }

    BranchApi branchApi;
    const QList<BranchRecord> branches
        = co_await branchApi.branches(data.baseUrl, headersOf(org, data.token));
    if (!branchApi.failure().isEmpty()) {
        if (branchApi.timedOut())
            err << "The organisation server did not list its branches within "
                << timeLimitText(ApiTimeLimit::branchList) << ". Nothing was saved.\n";
        else
            err << "The organisation server did not list its branches: " << branchApi.failure()
                << ". Nothing was saved.\n";
        co_return ended(exitFailed);
    }
    const BranchRecord *chosen = nullptr;
    for (const BranchRecord &branch : branches) {
        if (!branchId || branch.id == *branchId) {
            chosen = &branch;
            break;
        }
    }
    if (!chosen) {
        err << (branches.isEmpty() ? "The server listed no branches. Nothing was saved.\n"
                                   : "No branch with that id; nothing was saved. The branches "
                                     "are:\n");
        for (const BranchRecord &branch : branches)
            err << "  " << branch.id << "\t" << branch.name << "\n";
        co_return ended(exitNoBranch);
    }

    try {
        if (settingsClosed)
            co_await SettingsStore::instance().initialize();
        co_await SettingsStore::instance().saveSignIn(data.token, org, data.baseUrl);
        co_await SettingsStore::instance().saveBranch(chosen->id, chosen->name, chosen->priceType);
    } catch (const box::LockedError &) {
        err << "Cannot save the sign-in: a kiosk started meanwhile and holds the settings; run "
               "the sign-in again. Nothing was saved.\n";
        co_return ended(exitFailed);
    } catch (const std::exception &e) {
        err << "Cannot save the sign-in: " << e.what() << "\n";
        co_return ended(exitFailed);
    }
    out << "Signed in to " << org << ", branch " << chosen->id << " " << chosen->name << "\n";
    co_return ended(0);
}
