import QtQuick

// The card's footer: the current year and the all-rights-reserved text.
Text {
    id: root

    objectName: "copyRightText"
    text: "© " + new Date().getFullYear() + " " + qsTr("All rights reserved.")
    color: "#737373"
    font.family: "Montserrat600"
    font.pixelSize: 9
}
