#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The organisation ID and branch name saved at sign-in, as the status bar shows them. Read
// from SavedData at each call; nothing announces their change.
class SavedSignIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SavedSignIn(QObject *parent = nullptr);

    Q_INVOKABLE QString strOrgID() const;
    Q_INVOKABLE QString strBranchName() const;
};
