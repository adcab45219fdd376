import QtQuick
import PriceChecker

// The greeting over the credentials.
Column {
    id: root

    spacing: 10

    Text {
        objectName: "greetingText"
        text: LanguageProvider.heyLetUsStart
        color: "#000000"
        font.family: "Montserrat600"
        font.pixelSize: 17
    }

    Text {
        objectName: "detailsText"
        text: LanguageProvider.enterYourDetailsBelow
        font: LoginPageConstants.loginPageBodyTextStyle.font
        color: LoginPageConstants.loginPageBodyTextStyle.color
    }
}
