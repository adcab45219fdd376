import QtQuick
import QtQuick.Window
import PriceChecker
import "views/home_page"
import "views/login_page"

// The first entry of the screen stack. It sets the size units from the window at every
// build and every change of the window's size, and shows the price check screen when a
// complete sign-in is saved, the login screen otherwise. The rule is applied again at each of
// those moments; while its answer stays the same the screen shown is kept as it is.
FocusScope {
    id: root

    readonly property size windowSize: Qt.size(root.Window.width, root.Window.height)
    property bool showsHomePage: false

    function build() {
        SizeConfig.setWindowSize(root.windowSize.width, root.windowSize.height)
        root.showsHomePage = StartScreenRule.showsHomePage()
    }

    objectName: "wrapper"
    onWindowSizeChanged: root.build()
    Component.onCompleted: root.build()

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: root.showsHomePage ? homePage : loginPage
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
