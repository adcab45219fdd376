#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Which screen a device starts on: the price check screen once a complete sign-in is saved
// (the signed-in flag, a token and a server address), the login screen otherwise. The flag
// alone is not enough: a device whose token or address got lost must be signed in again.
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
};
