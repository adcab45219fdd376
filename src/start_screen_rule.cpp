#include "start_screen_rule.h"

#include "settings/settings_store.h"

StartScreenRule::StartScreenRule(QObject *parent)
    : QObject(parent)
{
}

bool StartScreenRule::savedSignInIsComplete()
{
    return SavedData::signInIsComplete();
}
