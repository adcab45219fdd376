#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Window-relative size units shared by every screen: one per cent of the width, one per cent
// of the height, and the font unit (a three-hundredth of the height). Only the start-screen
// chooser writes them, from the window's logical size; everything else reads them, from C++
// through the static accessors and from QML through the singleton's bindable properties.
// They read 0 until the chooser has measured the window once.
class SizeConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal horizontal READ horizontal NOTIFY sizeChanged)
    Q_PROPERTY(qreal vertical READ vertical NOTIFY sizeChanged)
    Q_PROPERTY(qreal sp READ sp NOTIFY sizeChanged)

public:
    static SizeConfig *instance();
    static SizeConfig *create(QQmlEngine *, QJSEngine *);

    static qreal horizontal() { return s_horizontal; }
    static qreal vertical() { return s_vertical; }
    static qreal sp() { return s_sp; }

    // Called by the start-screen chooser at each of its builds.
    Q_INVOKABLE void setWindowSize(qreal width, qreal height);

signals:
    void sizeChanged();

private:
    SizeConfig() = default;

    static inline qreal s_horizontal = 0;
    static inline qreal s_vertical = 0;
    static inline qreal s_sp = 0;
};
