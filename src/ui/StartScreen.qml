import QtQuick
import QtQuick.Window
import PriceChecker

// The first entry of the screen stack. It sets the size units from the window at every
// build and every change of the window's size, and shows the price check screen when a
// complete sign-in is saved, the login screen otherwise. The rule is applied again at each of
// those moments; while its answer stays the same the screen shown is kept as it is.
//
// The units and the answer come first and the screen after, and each screen is loaded by its
// address only when chosen: a signed-in start never builds the login screen, nor loads the
// controls library and fonts that only the login screen uses.
FocusScope {
    id: root

    readonly property size windowSize: Qt.size(root.Window.width, root.Window.height)
    property bool showsHomePage: false

    function build() {
        SizeConfig.setWindowSize(root.windowSize.width, root.windowSize.height)
        root.showsHomePage = StartScreenRule.showsHomePage()
        const screen = StartScreenRule.screenAddress(root.showsHomePage)
        if (String(screen) !== String(loader.source))
            loader.setSource(screen, { focus: true })
    }

    objectName: "wrapper"
    onWindowSizeChanged: root.build()
    Component.onCompleted: root.build()

    Loader {
        id: loader

        anchors.fill: parent
        focus: true
    }
}
