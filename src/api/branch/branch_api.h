#pragma once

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

    // After branches(): whether the server refused the device's token (ApiConst::isTokenRefused).
    bool tokenRefused() const { return m_tokenRefused; }

private:
    bool m_tokenRefused = false;
};
