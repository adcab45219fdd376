#pragma once

#include "api/api_failure.h"
#include "api/sign_in/sign_in_reply.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The sign-in request to the sign-in service. On acceptance it saves the token, the
// organisation ID and the organisation server's address.
class SignInApi
{
public:
    enum Result { Accepted = 1, Refused = 2, Failed = 3 };

    // Completes on the calling (UI) thread with Accepted (whether or not anything was
    // saved), Refused or Failed; never throws.
    QCoro::Task<Result> signIn(QString login, QString orgId, QString password);

    // The sign-in service's address: PRICE_CHECKER_SIGN_IN_URL from the environment when set,
    // the address the build was configured with otherwise, followed by "/signIn".
    static QString address();

    // Whether an acceptance is saved at once (the kiosk's credentials page) or only kept in
    // accepted() for the caller to save with the rest of the sign-in (the admin tool, which
    // saves nothing until the branch is known).
    void setSavesAcceptance(bool saves) { m_saves = saves; }
    // After an Accepted signIn(): what the service handed over.
    const std::optional<SignInData> &accepted() const { return m_accepted; }
    // After a Failed signIn(): the failure's description and kind.
    const QString &failure() const { return m_failure; }
    ApiFailure::Kind failureKind() const { return m_failureKind; }

private:
    bool m_saves = true;
    std::optional<SignInData> m_accepted;
    QString m_failure;
    ApiFailure::Kind m_failureKind = ApiFailure::Kind::Other;
};
