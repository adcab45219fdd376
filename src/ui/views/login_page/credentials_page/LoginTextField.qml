pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import PriceChecker

// One credentials field: a tinted icon, the input and, for a hidden field, the show/hide
// toggle, over a hairline. Icon, typed text and line turn accent blue while highlighted.
// A focus scope: asking for the field's focus gives it to the input.
FocusScope {
    id: root

    required property url iconAsset
    property bool isHighlighted: false
    required property string hint
    // A plain field never hides its text and has no toggle.
    property bool isPlainText: true
    property bool isTextHidden: false
    // The input itself: its focus is the field's focus.
    readonly property alias focusHandle: input
    readonly property bool hasFocus: input.activeFocus
    readonly property color accent: "#0029FF"
    readonly property bool hidesText: !root.isPlainText && root.isTextHidden

    signal toggleHidden()
    signal textChanged(text: string)
    signal enter(text: string)

    implicitHeight: fieldColumn.implicitHeight

    Column {
        id: fieldColumn

        width: root.width

        Item {
            width: root.width
            height: 40

            TintedImage {
                id: icon

                objectName: "fieldIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: root.iconAsset
                color: root.isHighlighted ? root.accent : Qt.rgba(0, 0, 0, 0.6)
            }

            TextInput {
                id: input

                objectName: "fieldInput"
                anchors.left: icon.right
                anchors.leftMargin: 10
                anchors.right: toggle.visible ? toggle.left : parent.right
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                focus: true
                activeFocusOnTab: true
                font: LoginPageConstants.loginPageBodyTextStyle.font
                color: root.isHighlighted ? root.accent : Qt.rgba(0, 0, 0, 0.6)
                selectByMouse: true
                selectionColor: root.accent
                echoMode: root.hidesText ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                passwordMaskDelay: 0
                // A hidden text is a secret: no prediction, no substitutions, no learning.
                inputMethodHints: root.hidesText
                                  ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                    | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
                                  : Qt.ImhNoPredictiveText
                onTextChanged: root.textChanged(input.text)
                onAccepted: root.enter(input.text)

                cursorDelegate: Rectangle {
                    width: 2
                    color: root.accent
                    visible: input.cursorVisible
                }

                Text {
                    objectName: "fieldHint"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: input.text.length === 0
                    text: root.hint
                    font: LoginPageConstants.loginPageBodyTextStyle.font
                    color: Qt.rgba(0, 0, 0, 0.4)
                }
            }

            // Open eye while the text is hidden, crossed-out eye while it shows.
            Item {
                id: toggle

                objectName: "passwordToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                visible: !root.isPlainText
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter
                            && event.key !== Qt.Key_Space)
                        return
                    if (!event.isAutoRepeat)
                        root.toggleHidden()
                    event.accepted = true
                }

                Rectangle {
                    objectName: "focusRing"
                    anchors.fill: parent
                    visible: toggle.activeFocus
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
                        strokeColor: "#616161"
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin

                        PathSvg {
                            path: "M2 12 C5 7 8.5 5 12 5 C15.5 5 19 7 22 12 C19 17 15.5 19 12 19 "
                                  + "C8.5 19 5 17 2 12 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
                        }
                    }

                    ShapePath {
                        strokeColor: root.isTextHidden ? "transparent" : "#616161"
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap

                        PathSvg {
                            path: "M4 3 L20 21"
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.toggleHidden()
                }
            }
        }

        Rectangle {
            objectName: "fieldUnderline"
            width: root.width
            height: 1
            color: root.isHighlighted ? root.accent : "#CFCFCF"
        }
    }
}
