#include "ui/views/login_page/login_page_constants.h"

#include "ui/expose_to_qml.h"

LoginPageConstants *LoginPageConstants::create(QQmlEngine *, QJSEngine *)
{
    static auto *constants = new LoginPageConstants;
    return exposeToQml(constants);
}

TextStyle LoginPageConstants::loginPageBodyTextStyle()
{
    static const TextStyle style = [] {
        QFont font(QStringLiteral("Montserrat600"));
        font.setPixelSize(12);
        return TextStyle { font, QColor(0, 0, 0, 153) };
    }();
    return style;
}
