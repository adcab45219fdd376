#pragma once

#include <QColor>
#include <QObject>

// The five colour roles of the price check screen. Both themes share the light card colour,
// so in the dark theme the card's texts are white on a light card.
class ThemeColours
{
    Q_GADGET
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)
    Q_PROPERTY(QColor barColor MEMBER barColor)
    Q_PROPERTY(QColor cardColor MEMBER cardColor)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor secondaryTextColor MEMBER secondaryTextColor)

public:
    static ThemeColours getTheme(bool isDarkMode);

    QColor backgroundColor;
    QColor barColor;
    QColor cardColor;
    QColor textColor;
    QColor secondaryTextColor;

    bool operator==(const ThemeColours &) const = default;
};
