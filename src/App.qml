import QtQuick
import QtQuick.Controls.Basic
import PriceChecker

// The root view: the two application-wide holders, then the application frame with the one
// screen stack, whose first entry is the start-screen chooser.
ApplicationWindow {
    id: root

    // Created here, in this order, and kept until the process ends.
    readonly property LanguageProvider languageProvider: LanguageProvider
    readonly property AppearanceProvider appearanceProvider: AppearanceProvider

    width: 1280
    height: 800
    visible: true
    title: ""
    locale: Qt.locale("en_US")
    // A kiosk: keystrokes of the scanner must reach this window without a click first.
    Component.onCompleted: root.requestActivate()

    ScreenStackView {
        anchors.fill: parent
        initialPage: Qt.resolvedUrl("Wrapper.qml")
    }
}
