import QtQuick
import PriceChecker

// A window like the kiosk's: the screen stack filling it, a plain screen at the bottom.
Window {
    id: root

    width: 1280
    height: 800
    visible: true
    title: ""

    ScreenStackView {
        anchors.fill: parent
        initialPage: Qt.resolvedUrl("SampleScreen.qml")
    }
}
