#pragma once

#include "api/branch/branch_record.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class LoginPageProviderActions;

// The state of the login screen: what was typed on the credentials page, whether the card's
// primary button takes presses, the organisation's branches and the chosen one. It runs the two
// button sequences: sign-in (gate, waiting dialog, request, branch list, page 1) and
// save-and-enter (gate, waiting dialog, branch and signed-in flag saved, price check screen).
//
// One flag, isButtonEnabled, serves both pages' buttons and is also what keeps a second press
// out while a sequence runs. The login screen owns one instance for as long as it exists; a
// sequence still running when it goes away ends quietly at its next step.
//
// The password stays in C++: QML can write it but not read it back, and no log line carries
// it.
class LoginPageProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_EXTENDED(LoginPageProviderActions)
    Q_PROPERTY(bool isButtonEnabled READ isButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString orgIdText READ orgIdText NOTIFY changed)
    Q_PROPERTY(QString loginText READ loginText NOTIFY changed)
    // The branches in server order.
    Q_PROPERTY(QList<BranchRecord> branchList READ branchList NOTIFY changed)
    // Index of selectedBranch in branchList; -1 for none (or one no longer in the list).
    Q_PROPERTY(int selectedBranchIndex READ selectedBranchIndex NOTIFY changed)

public:
    using PageChange = std::function<void(int page)>;

    // For QML: page changes are announced by pageChangeRequested.
    explicit LoginPageProvider(QObject *parent = nullptr);
    explicit LoginPageProvider(PageChange onPageChange, QObject *parent = nullptr);
    ~LoginPageProvider() override;

    bool isButtonEnabled() const { return m_isButtonEnabled; }
    QString orgIdText() const { return m_orgIdText; }
    QString loginText() const { return m_loginText; }
    QString passwordText() const { return m_passwordText; }
    QList<BranchRecord> branchList() const { return m_branchList; }
    std::optional<BranchRecord> selectedBranch() const { return m_selectedBranch; }
    int selectedBranchIndex() const;

    Q_INVOKABLE void typeOrgID(const QString &text);
    Q_INVOKABLE void typeLogin(const QString &text);
    Q_INVOKABLE void typePassword(const QString &text);
    Q_INVOKABLE void selectBranch(qint64 id);

    // The two sequences; each completes when it has ended, never throws. C++ only: QML's
    // submitCredentials() and submitBranch() are LoginPageProviderActions' methods below.
    QCoro::Task<> submitCredentials();
    QCoro::Task<> submitBranch();

    // Login screens built in this process, for the start-up check that a signed-in device
    // never builds one.
    static int instancesCreated() { return s_instancesCreated; }

signals:
    void changed();
    // The default page change: the login screen slides its switcher to `page`.
    void pageChangeRequested(int page);

private:
    void notify() { emit changed(); }
    // The start both sequences share: the button off at once, the connectivity gate, then the
    // waiting dialog with that text. False when the sequence stops there (offline, or this
    // screen has gone meanwhile).
    // waitingText: the waiting dialog's text, taken when the dialog opens.
    QCoro::Task<bool> beginSequence(QString (*waitingText)());
    void applyEnableRule();

    PageChange m_onPageChange;
    bool m_isButtonEnabled = false;
    QString m_orgIdText;
    QString m_loginText;
    QString m_passwordText;
    QList<BranchRecord> m_branchList;
    std::optional<BranchRecord> m_selectedBranch;

    static inline int s_instancesCreated = 0;
};

// The press operations as QML calls them: fired, not awaited; the screens follow the change
// notifications. QML_EXTENDED lays these methods over LoginPageProvider, so a QML call of
// provider.submitCredentials() reaches this class's method, which starts the coroutine of the
// same name.
class LoginPageProviderActions : public QObject
{
    Q_OBJECT

public:
    explicit LoginPageProviderActions(QObject *provider);

    Q_INVOKABLE void submitCredentials();
    Q_INVOKABLE void submitBranch();

private:
    LoginPageProvider *m_provider;
};
