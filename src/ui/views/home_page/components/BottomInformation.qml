import QtQuick
import QtQuick.Layouts
import PriceChecker

// The status bar: the saved organisation ID and branch name at the left and, at the right
// edge, the flag of the language that a tap switches to (Russian and Uzbek only; from English
// a tap goes to Uzbek).
Item {
    id: root

    readonly property bool isUzbek: LanguageProvider.currentLanguage === LanguageProvider.Uzbek
    // The flag button (the picture and 12 around it) shrinks to a bar lower than itself.
    readonly property real flagScale: Math.min(1, root.height / (flag.implicitHeight + 24))
    readonly property real leadingGap: 1.1 * SizeConfig.horizontal
    // Width left for the two texts; each ends in "…" when they do not fit side by side, the
    // organisation ID keeping at least 40 % of it.
    readonly property real textRoom: Math.max(0, root.width - root.leadingGap
                                              - divider.implicitWidth - flagButton.implicitWidth
                                              - SizeConfig.horizontal)
    readonly property real orgIdWidth: Math.min(orgIdText.implicitWidth,
                                                Math.max(root.textRoom * 0.4,
                                                         root.textRoom - branchText.implicitWidth))
    readonly property real branchWidth: Math.min(branchText.implicitWidth,
                                                 root.textRoom - root.orgIdWidth)

    // A vertical line with an empty margin of one width unit on either side.
    component BuildDivider: Item {
        id: divider

        required property color color

        implicitWidth: line.width + 2 * SizeConfig.horizontal
        implicitHeight: line.height

        Rectangle {
            id: line

            x: SizeConfig.horizontal
            width: 1
            height: 2.9 * SizeConfig.vertical
            color: divider.color
        }
    }

    component StatusText: Inter500Text {
        size: 8
        color: CheckScreenState.theme.secondaryTextColor
    }

    objectName: "bottomInformation"
    implicitHeight: layout.implicitHeight

    RowLayout {
        id: layout

        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredWidth: root.leadingGap
        }

        StatusText {
            id: orgIdText

            objectName: "orgIdText"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: root.orgIdWidth
            elide: Text.ElideRight
            text: LanguageProvider.orgId + ": " + SavedSignIn.organisationId
        }

        BuildDivider {
            id: divider

            objectName: "statusDivider"
            Layout.alignment: Qt.AlignVCenter
            color: CheckScreenState.theme.secondaryTextColor
        }

        StatusText {
            id: branchText

            objectName: "branchText"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: root.branchWidth
            elide: Text.ElideRight
            text: LanguageProvider.branch + ":   " + SavedSignIn.branchName
        }

        Item {
            Layout.fillWidth: true
        }

        Item {
            id: flagButton

            objectName: "flagButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: (flag.implicitWidth + 24) * root.flagScale
            implicitHeight: (flag.implicitHeight + 24) * root.flagScale

            RasterImage {
                id: flag

                objectName: "flagImage"
                x: 12 * root.flagScale
                y: 12 * root.flagScale
                width: flag.implicitWidth * root.flagScale
                height: flag.implicitHeight * root.flagScale
                source: root.isUzbek ? "qrc:/assets/png/rus.webp" : "qrc:/assets/png/uzb.webp"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (root.isUzbek)
                        LanguageProvider.changeLanguageToRussian()
                    else
                        LanguageProvider.changeLanguageToUzbek()
                }
            }
        }
    }
}
