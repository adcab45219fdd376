#include "ui/start_screen_rule.h"

#include "settings/settings_store.h"
#include "ui/screen_stack/routes.h"

StartScreenRule::StartScreenRule(QObject *parent)
    : QObject(parent)
{
}

bool StartScreenRule::savedSignInIsComplete()
{
    return SavedData::signInIsComplete();
}

QUrl StartScreenRule::screenAddress(bool homePage) const
{
    return screenUrl(homePage ? QmlScreen::homePage : QmlScreen::loginPage);
}
