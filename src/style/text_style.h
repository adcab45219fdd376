#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

// A font together with the colour it is drawn in, as the shared text styles hand them out.
class TextStyle
{
    Q_GADGET
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QFont font;
    QColor color;
};
