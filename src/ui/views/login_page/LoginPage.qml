import QtQuick
import PriceChecker

// The screen of a device without a complete sign-in: the two pages of the card side by side
// over the background, one window wide each, moved only by animateToPage (500 ms, linear);
// dragging, swiping and the wheel move nothing. It owns the flow's LoginPageProvider and
// registers the window-close hook each time it is built.
FocusScope {
    id: root

    readonly property LoginPageProvider provider: loginPageProvider

    function animateToPage(page: int) {
        pageControl.animateToPage(page)
    }

    objectName: "loginPage"
    Component.onCompleted: WindowCloseHook.registerLoginScreen(root)

    LoginPageProvider {
        id: loginPageProvider

        onPageChangeRequested: page => root.animateToPage(page)
    }

    LoginBackground {
        anchors.fill: parent

        // The page switcher and its controller: the page shown, and the position of the
        // slide in pages.
        Item {
            id: pageControl

            property int page: 0
            property real position: 0

            function animateToPage(page: int) {
                pageControl.page = page
                slide.stop()
                slide.from = pageControl.position
                slide.to = page
                slide.start()
            }

            objectName: "pageSwitcher"
            anchors.fill: parent
            clip: true

            NumberAnimation {
                id: slide

                target: pageControl
                property: "position"
                duration: 500
                easing.type: Easing.Linear
            }

            // Clicks and wheel turns that no card takes stop here.
            MouseArea {
                anchors.fill: parent
                onWheel: wheel => wheel.accepted = true
            }

            Row {
                x: -pageControl.position * pageControl.width

                // Each page keeps its own focus; the one shown has the keyboard. The other
                // is switched off, so that Tab never lands on a control off screen.
                FocusScope {
                    width: pageControl.width
                    height: pageControl.height
                    focus: pageControl.page === 0
                    enabled: pageControl.page === 0

                    CredentialsPage {
                        anchors.fill: parent
                        provider: loginPageProvider
                        focus: true
                    }
                }

                FocusScope {
                    width: pageControl.width
                    height: pageControl.height
                    focus: pageControl.page === 1
                    enabled: pageControl.page === 1

                    BranchPage {
                        anchors.fill: parent
                        provider: loginPageProvider
                        focus: true
                        onBack: root.animateToPage(0)
                    }
                }
            }
        }
    }
}
