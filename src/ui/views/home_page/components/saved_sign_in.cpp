#include "ui/views/home_page/components/saved_sign_in.h"

#include "settings/settings_store.h"

SavedSignIn::SavedSignIn(QObject *parent)
    : QObject(parent)
{
}

QString SavedSignIn::organisationId() const
{
    return SavedData::organisationId;
}

QString SavedSignIn::branchName() const
{
    return SavedData::branchName;
}
