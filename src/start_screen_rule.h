#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Which screen a device starts on: the price check screen once a complete sign-in is saved
// (SavedData::signInIsComplete), the login screen otherwise.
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
