#include "ui/views/home_page/components/saved_sign_in.h"

#include "settings/settings_store.h"

SavedSignIn::SavedSignIn(QObject *parent)
    : QObject(parent)
{
}

QString SavedSignIn::strOrgID() const
{
    return SavedData::strOrgID;
}

QString SavedSignIn::strBranchName() const
{
    return SavedData::strBranchName;
}
