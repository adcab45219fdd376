import QtQuick
import QtQuick.Window
import PriceChecker
import "views/home_page"
import "views/login_page"

// The first entry of the screen stack. It sets the size units from the window at every
// build and every change of the window's size, and shows the price check screen when a
// complete sign-in is saved, the login screen otherwise. The rule is applied again at each of
// those moments; while its answer stays the same the screen shown is kept as it is. The units
// and the answer come first and the screen after, so that a signed-in start never builds the
// login screen (nor loads what only the login screen uses).
FocusScope {
    id: root

    readonly property size windowSize: Qt.size(root.Window.width, root.Window.height)
    property bool showsHomePage: false
    property Component screen: null

    function build() {
        SizeConfig.setWindowSize(root.windowSize.width, root.windowSize.height)
        root.showsHomePage = StartScreenRule.showsHomePage()
        root.screen = root.showsHomePage ? homePage : loginPage
    }

    objectName: "wrapper"
    onWindowSizeChanged: root.build()
    Component.onCompleted: root.build()

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: root.screen
    }

    Component {
        id: homePage

        HomePage {
            focus: true
        }
    }

    Component {
        id: loginPage

        LoginPage {
            focus: true
        }
    }
}
