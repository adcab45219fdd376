import QtQuick
import PriceChecker

// The card's footer: the current year and the all-rights-reserved text.
Text {
    id: root

    objectName: "copyRightText"
    text: "© " + new Date().getFullYear() + " " + LanguageProvider.allRightsReserved
    color: "#737373"
    font.family: "Montserrat600"
    font.pixelSize: 9
}
