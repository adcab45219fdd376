#include "start_screen_rule.h"

#include "utils/helpers/my_hive.h"

StartScreenRule::StartScreenRule(QObject *parent)
    : QObject(parent)
{
}

bool StartScreenRule::savedSignInIsComplete()
{
    return SavedData::isAuthenticated && !SavedData::strToken.isEmpty()
        && !SavedData::strBaseUrl.isEmpty();
}
