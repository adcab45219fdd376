import QtQuick
import PriceChecker

// The root view: the two application-wide holders, then the application frame with the one
// screen stack, whose first entry is the start-screen chooser. A plain window: the controls
// library is loaded only when a screen that uses it is first shown, which keeps start-up and
// memory of a signed-in kiosk close to a bare window.
Window {
    id: root

    // Created here, in this order, and kept until the process ends.
    readonly property LanguageProvider languageProvider: LanguageProvider
    readonly property CheckScreenState appearanceProvider: CheckScreenState

    width: 1280
    height: 800
    visible: true
    title: ""
    // A kiosk: keystrokes of the scanner must reach this window without a click first. The
    // interface supports one locale only, en_US, whatever the system's regional settings.
    Component.onCompleted: {
        Qt.uiLanguage = "en_US";
        root.requestActivate();
    }
    // The user's request to close the window asks the login screen's hook first, once the
    // login screen has registered one.
    onClosing: close => close.accepted = WindowCloseHook.allowClose()

    ScreenStackView {
        anchors.fill: parent
        initialPage: Qt.resolvedUrl("StartScreen.qml")
    }
}
