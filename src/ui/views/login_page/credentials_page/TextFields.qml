import QtQuick
import PriceChecker

// The organisation-ID, login and password fields and the forgot-password button. Enter moves
// the focus down the fields; in the password field it signs in when the Login button would
// take the press, and otherwise keeps the focus there. Each field is highlighted while it has
// the focus; before the first focus change the organisation-ID field is.
FocusScope {
    id: root

    required property LoginPageProvider provider
    property bool isOrgIdFocused: true
    property bool isLoginFocused: false
    property bool isPasswordFocused: false
    property bool isPasswordHidden: true
    readonly property Item orgIdFocus: orgIdField.focusHandle
    readonly property Item loginFocus: loginField.focusHandle
    readonly property Item passwordFocus: passwordField.focusHandle

    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: root.width
        spacing: 10

        LoginTextField {
            id: orgIdField

            objectName: "orgIdField"
            width: column.width
            iconAsset: "qrc:/assets/svg/building.svg"
            hint: qsTr("Org ID")
            isHighlighted: root.isOrgIdFocused
            focus: true
            onHasFocusChanged: root.isOrgIdFocused = orgIdField.hasFocus
            onTextChanged: text => root.provider.typeOrgID(text)
            onEnter: root.loginFocus.forceActiveFocus()
        }

        LoginTextField {
            id: loginField

            objectName: "loginField"
            width: column.width
            iconAsset: "qrc:/assets/svg/profile.svg"
            hint: qsTr("Login")
            isHighlighted: root.isLoginFocused
            onHasFocusChanged: root.isLoginFocused = loginField.hasFocus
            onTextChanged: text => root.provider.typeLogin(text)
            onEnter: root.passwordFocus.forceActiveFocus()
        }

        LoginTextField {
            id: passwordField

            objectName: "passwordField"
            width: column.width
            iconAsset: "qrc:/assets/svg/key.svg"
            hint: qsTr("Password")
            isPlainText: false
            isTextHidden: root.isPasswordHidden
            isHighlighted: root.isPasswordFocused
            onHasFocusChanged: root.isPasswordFocused = passwordField.hasFocus
            onTextChanged: text => root.provider.typePassword(text)
            onToggleHidden: root.isPasswordHidden = !root.isPasswordHidden
            onEnter: {
                if (root.provider.isButtonEnabled)
                    root.provider.submitCredentials()
                else
                    root.passwordFocus.forceActiveFocus()
            }
        }

        Text {
            objectName: "forgotPasswordButton"
            anchors.right: parent.right
            text: qsTr("Forgot your password?")
            font: LoginPageConstants.loginPageBodyTextStyle.font
            color: LoginPageConstants.loginPageBodyTextStyle.color

            // A press does nothing yet: staff are given their passwords.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
