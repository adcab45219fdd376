#pragma once

#include "style/text_style.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Shared styles of the login card.
class LoginPageConstants : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Montserrat600, 12, black at 60 %; the card's texts derive variants by colour only.
    Q_PROPERTY(TextStyle loginPageBodyTextStyle READ loginPageBodyTextStyle CONSTANT)

public:
    static LoginPageConstants *create(QQmlEngine *, QJSEngine *);

    static TextStyle loginPageBodyTextStyle();

private:
    LoginPageConstants() = default;
};
