#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Which screen a device starts on: the price check screen once a complete sign-in is saved
// (SavedData::signInIsComplete), the login screen otherwise; and that screen's address, from
// the one table of screen addresses (screen_stack/routes.h).
class StartScreenRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StartScreenRule(QObject *parent = nullptr);

    // Read from SavedData as it stands at the call.
    static bool savedSignInIsComplete();

    Q_INVOKABLE bool showsHomePage() const { return savedSignInIsComplete(); }

    // The address of the screen showsHomePage names.
    Q_INVOKABLE QUrl screenAddress(bool homePage) const;
};
