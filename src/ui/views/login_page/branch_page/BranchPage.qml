import QtQuick
import QtQuick.Shapes
import PriceChecker

// Page 1, the branch page: the title with a back arrow, the branch choice and the Next button.
// The free height is shared 1 : 1 : 2 by the gaps above the choice, above Next and above the
// footer. Back, by the arrow or by a long press on the picture, runs back().
LoginPageContainer {
    id: root

    required property LoginPageProvider provider
    readonly property real freeHeight: Math.max(0, column.height - title.height
                                                - selection.height - next.height
                                                - copyRight.height)

    signal back()

    objectName: "branchPage"
    imageAsset: "qrc:/assets/png/login_image_2.webp"
    onImageLongPress: root.back()

    Column {
        id: column

        anchors.fill: parent

        Row {
            id: title

            spacing: 4

            Item {
                id: backButton

                objectName: "backButton"
                width: 32
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter
                            && event.key !== Qt.Key_Space)
                        return
                    if (!event.isAutoRepeat)
                        root.back()
                    event.accepted = true
                }

                Rectangle {
                    objectName: "focusRing"
                    anchors.fill: parent
                    visible: backButton.activeFocus
                    radius: 6
                    color: "transparent"
                    border.color: "#0029FF"
                    border.width: 2
                }

                Shape {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    layer.enabled: true
                    layer.samples: 4

                    ShapePath {
                        strokeColor: "#000000"
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin

                        PathSvg {
                            path: "M20 12 L4 12 M11 5 L4 12 L11 19"
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.back()
                }
            }

            Text {
                objectName: "selectBranchText"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Select a Branch")
                color: "#000000"
                font.family: "Montserrat600"
                font.pixelSize: 17
            }
        }

        Item {
            width: 1
            height: root.freeHeight / 4
        }

        CenterSelection {
            id: selection

            width: column.width
            provider: root.provider
        }

        Item {
            width: 1
            height: root.freeHeight / 4
        }

        LoginPageButton {
            id: next

            objectName: "nextButton"
            label: qsTr("Next")
            isEnabled: root.provider.isButtonEnabled
            onPress: root.provider.submitBranch()
        }

        Item {
            width: 1
            height: root.freeHeight / 2
        }

        LoginPageCopyRight {
            id: copyRight
        }
    }
}
