import QtQuick
import PriceChecker

// The greeting over the credentials.
Column {
    id: root

    spacing: 10

    Text {
        objectName: "greetingText"
        text: qsTr("Hey! let's start")
        color: "#000000"
        font.family: "Montserrat600"
        font.pixelSize: 17
    }

    Text {
        objectName: "detailsText"
        text: qsTr("Enter your details below.")
        font: LoginPageConstants.loginPageBodyTextStyle.font
        color: LoginPageConstants.loginPageBodyTextStyle.color
    }
}
