import QtQuick
import PriceChecker

// The Login button and, under it, the sign-up line. The sign-up link does nothing: accounts
// are made by the organisation, not on the device.
Column {
    id: root

    required property LoginPageProvider provider

    spacing: 30

    LoginPageButton {
        objectName: "loginButton"
        label: qsTr("Login")
        isEnabled: root.provider.isButtonEnabled
        onPress: {
            if (root.provider.isButtonEnabled)
                root.provider.submitCredentials()
        }
    }

    // Where the three parts do not fit on one line, the line breaks between them.
    Flow {
        width: root.width

        Text {
            text: qsTr("Don't have an account?")
            color: "#606060"
            font.family: "Montserrat600"
            font.pixelSize: 11
        }

        Text {
            objectName: "signUpButton"
            text: " " + qsTr("Sign up") + " "
            color: "#0029FF"
            font.family: "Montserrat800"
            font.pixelSize: 11

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
            }
        }

        Text {
            text: qsTr("here")
            color: "#606060"
            font.family: "Montserrat600"
            font.pixelSize: 11
        }
    }
}
