#include "ui/providers/login_page_provider.h"

#include "api/branch/branch_api.h"
#include "api/sign_in/sign_in_api.h"
#include "log/debug_log.h"
#include "settings/settings_store.h"
#include "style/app_fonts.h"
#include "ui/screen_stack/routes.h"
#include "ui/widgets/dialogs/message_dialog.h"
#include "ui/widgets/dialogs/no_internet_dialog.h"
#include "ui/widgets/dialogs/waiting_dialog.h"

#include <QPointer>
#include <stdexcept>

namespace
{
// Removes the waiting dialog, which is the top entry while a sequence waits: the user cannot
// dismiss it and the buttons beneath it are disabled.
void closeWaitingDialog()
{
    ScreenStack::instance()->pop();
}
} // namespace

LoginPageProvider::LoginPageProvider(QObject *parent)
    : LoginPageProvider(PageChange(), parent)
{
}

LoginPageProvider::LoginPageProvider(PageChange onPageChange, QObject *parent)
    : QObject(parent)
    , m_onPageChange(std::move(onPageChange))
{
    if (!m_onPageChange)
        m_onPageChange = [this](int page) { emit pageChangeRequested(page); };
    ++s_instancesCreated;
    // The login card and the dialogs are the only screens written in these families.
    registerLoginFonts();
}

LoginPageProvider::~LoginPageProvider() = default;

int LoginPageProvider::selectedBranchIndex() const
{
    return m_selectedBranch ? int(m_branchList.indexOf(*m_selectedBranch)) : -1;
}

void LoginPageProvider::applyEnableRule()
{
    // The organisation ID takes no part: the service decides whether an empty one is valid.
    m_isButtonEnabled = !m_loginText.isEmpty() && !m_passwordText.isEmpty();
    notify();
}

void LoginPageProvider::typeOrgID(const QString &text)
{
    m_orgIdText = text;
    applyEnableRule();
}

void LoginPageProvider::typeLogin(const QString &text)
{
    m_loginText = text;
    applyEnableRule();
}

void LoginPageProvider::typePassword(const QString &text)
{
    m_passwordText = text;
    applyEnableRule();
}

void LoginPageProvider::selectBranch(qint64 id)
{
    for (const BranchRecord &branch : m_branchList) {
        if (branch.id == id) {
            m_selectedBranch = branch;
            break;
        }
    }
    notify();
}

QCoro::Task<bool> LoginPageProvider::beginSequence(QString (*waitingText)())
{
    const QPointer<LoginPageProvider> self(this);
    m_isButtonEnabled = false;
    notify();
    if (!co_await showNoInternetDialog() || !self)
        co_return false;
    showWaitingDialog(waitingText());
    co_return true;
}

QCoro::Task<> LoginPageProvider::submitCredentials()
{
    if (!co_await beginSequence([] { return tr("Login ..."); }))
        co_return;
    const QPointer<LoginPageProvider> self(this);
    const auto result = co_await SignInApi().signIn(m_loginText, m_orgIdText, m_passwordText);
    // Gone with the window: the stack is no longer this screen's.
    if (!self)
        co_return;
    notify();
    closeWaitingDialog();

    if (result == SignInApi::Accepted) {
        const QList<BranchRecord> branches = co_await BranchApi().branches();
        if (!self)
            co_return;
        m_branchList = branches;
        // A list without branches also drops the choice of an earlier sign-in: that branch
        // belongs to another answer and must not be saved with this one.
        if (m_branchList.isEmpty())
            m_selectedBranch.reset();
        else
            m_selectedBranch = m_branchList.constFirst();
        if (m_selectedBranch)
            m_isButtonEnabled = true;
        // The branch page is built already; it redraws from this notification.
        notify();
        m_onPageChange(1);
    } else if (result == SignInApi::Refused) {
        showMessageDialog(tr("Wrong password or not registered yet."));
    } else {
        showMessageDialog(tr("Unknown error"));
    }
}

QCoro::Task<> LoginPageProvider::submitBranch()
{
    if (!co_await beginSequence([] { return tr("Getting data"); }))
        co_return;
    const QPointer<LoginPageProvider> self(this);

    // Read once: every save below describes the same branch.
    const std::optional<BranchRecord> branch = selectedBranch();
    QString failure;
    try {
        // Only reachable by a caller that ignores isButtonEnabled; a device without a branch
        // must not count as signed in.
        if (!branch)
            throw std::runtime_error("no branch is selected");
        co_await SettingsStore::instance().saveBranch(branch->id, branch->name, branch->priceType);
        if (self) {
            m_isButtonEnabled = true;
            notify();
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }

    if (failure.isEmpty()) {
        // Replaces the waiting dialog; the login screen stays beneath, covered. Done even if
        // the login screen was rebuilt away meanwhile, once the flag was saved: the dialog
        // must not stay up.
        ScreenStack::instance()->pushReplacement(slideInRoute(screenUrl(QmlScreen::homePage)));
        co_return;
    }
    debugLog(QStringLiteral("login_page_provider --> pressSecondButton --> error --> ") + failure);
    if (!self)
        co_return;
    // Staff can try again: the dialog goes, the failure is shown, Next comes back.
    closeWaitingDialog();
    m_isButtonEnabled = selectedBranch().has_value();
    notify();
    showMessageDialog(tr("Unknown error"));
}

LoginPageProviderActions::LoginPageProviderActions(QObject *provider)
    : QObject(provider)
    , m_provider(static_cast<LoginPageProvider *>(provider))
{
}

void LoginPageProviderActions::submitCredentials()
{
    // Runs on by itself; the screens follow its change notifications.
    m_provider->submitCredentials();
}

void LoginPageProviderActions::submitBranch()
{
    m_provider->submitBranch();
}
