pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import PriceChecker

// The branch row: the label on the left, the dropdown of branch names in server order on the
// right, a divider under both. Picking an entry selects that branch.
Column {
    id: root

    required property LoginPageProvider provider
    readonly property color accent: "#0029FF"
    readonly property font bodyFont: LoginPageConstants.loginPageBodyTextStyle.font
    readonly property color bodyColor: LoginPageConstants.loginPageBodyTextStyle.color
    // The dropdown is as wide as its widest name, within what the label leaves free.
    readonly property real widestName: {
        let widest = 0
        for (const branch of root.provider.branchList)
            widest = Math.max(widest, metrics.advanceWidth(branch.name))
        return widest
    }

    FontMetrics {
        id: metrics

        font: root.bodyFont
    }

    Item {
        width: root.width
        height: Math.max(label.height, dropdown.height)

        Row {
            id: label

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            TintedImage {
                width: 20
                height: 20
                source: "qrc:/assets/svg/building.svg"
                color: root.accent
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Branch")
                font: root.bodyFont
                color: root.accent
            }
        }

        ComboBox {
            id: dropdown

            objectName: "branchDropdown"
            // The page's first stop for the keyboard: Up and Down change the branch.
            focus: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(root.widestName + 2 * 8 + 20, root.width - label.width - 10)
            model: root.provider.branchList
            textRole: "name"
            valueRole: "id"
            currentIndex: root.provider.selectedBranchIndex
            padding: 0
            leftPadding: 0
            rightPadding: 0
            font: root.bodyFont
            onActivated: index => {
                if (index >= 0)
                    root.provider.selectBranch(dropdown.valueAt(index))
            }

            // No frame and no underline of its own; the row's divider serves.
            background: Item {
                implicitHeight: 36
            }

            indicator: Shape {
                x: dropdown.width - width
                y: (dropdown.height - height) / 2
                width: 20
                height: 20
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: root.bodyColor
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin

                    PathSvg {
                        path: "M5 8 L10 13 L15 8"
                    }
                }
            }

            // Names of one organisation's branches often differ only at their end, so a name
            // too long for the box keeps its beginning and its end.
            contentItem: Text {
                objectName: "branchDropdownText"
                leftPadding: 8
                rightPadding: 8 + 20
                text: dropdown.displayText
                font: root.bodyFont
                color: root.bodyColor
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideMiddle
            }

            // The list is as wide as its longest name, within the window, and scrolls when the
            // window is not tall enough for every branch. A name wider than the window wraps.
            popup.x: dropdown.width - dropdown.popup.width
            popup.width: Math.max(dropdown.width, Math.min(root.widestName + 2 * 12 + 2 * 8,
                                                           dropdown.Window.width - 2 * 8))
            popup.leftMargin: 8
            popup.rightMargin: 8

            delegate: ItemDelegate {
                id: entry

                required property int index
                required property branchRecord modelData
                readonly property string name: entry.modelData.name

                objectName: "branchEntry"
                width: dropdown.popup.availableWidth
                highlighted: dropdown.highlightedIndex === entry.index

                contentItem: Text {
                    objectName: "branchEntryText"
                    text: entry.name
                    font: root.bodyFont
                    color: root.bodyColor
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Rectangle {
        width: root.width
        height: 1
        color: "#CFCFCF"
    }
}
