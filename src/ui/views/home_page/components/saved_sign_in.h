#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The organisation ID and branch name saved at sign-in, as the status bar shows them. Read
// from SavedData at each read. Constant for the screens: they are saved before the price
// check screen is built, and nothing leads back to the sign-in from there.
class SavedSignIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString organisationId READ organisationId CONSTANT)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)

public:
    explicit SavedSignIn(QObject *parent = nullptr);

    QString organisationId() const;
    QString branchName() const;
};
