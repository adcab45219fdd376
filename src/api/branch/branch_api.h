#pragma once

#include "api/api.h"
#include "api/branch/branch_record.h"

#include <QCoro/QCoroTask>
#include <QList>

// The branch list request to the saved organisation server.
class BranchApi
{
public:
    // Completes on the calling (UI) thread with the branches in reply order; never throws.
    // Every failure gives the empty list, and so does an empty "data" array.
    QCoro::Task<QList<BranchRecord>> branches();
    // The same from the server at baseUrl with these headers, for a sign-in that is not saved
    // yet: nothing of the saved settings is read or changed.
    QCoro::Task<QList<BranchRecord>> branches(QString baseUrl, ApiHeaders headers);

    // After branches(): whether the server refused the device's token (ApiConst::isTokenRefused).
    bool tokenRefused() const { return m_tokenRefused; }
    // After branches(): why the list could not be had (empty when the server answered, even
    // with no branches), and whether it was the time limit.
    const QString &failure() const { return m_failure; }
    bool timedOut() const { return m_timedOut; }

private:
    bool m_tokenRefused = false;
    QString m_failure;
    bool m_timedOut = false;
};
