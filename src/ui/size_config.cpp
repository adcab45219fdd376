#include "ui/size_config.h"

#include "ui/expose_to_qml.h"

SizeConfig *SizeConfig::instance()
{
    static auto *config = new SizeConfig;
    return config;
}

SizeConfig *SizeConfig::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(instance());
}

void SizeConfig::setWindowSize(qreal width, qreal height)
{
    const qreal horizontal = width / 100;
    const qreal vertical = height / 100;
    const qreal sp = height / 300;
    if (horizontal == s_horizontal && vertical == s_vertical && sp == s_sp)
        return;
    s_horizontal = horizontal;
    s_vertical = vertical;
    s_sp = sp;
    emit sizeChanged();
}
