#pragma once

#include <QCoro/QCoroTask>
#include <QString>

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
};
