import QtQuick
import QtQuick.Layouts
import PriceChecker

// The status bar: the saved organisation ID and branch name at the left and, at the right
// edge, the flag of the language that a tap switches to, the next in LanguageCatalogue's
// order (English, Russian, Uzbek, then a chain's own languages).
Item {
    id: root

    // The flag button (the picture and 12 around it) shrinks to a bar lower than itself.
    readonly property real flagScale: Math.min(1, root.height / (36 + 24))
    readonly property real leadingGap: 1.1 * SizeConfig.horizontal
    // Width left for the two texts; each ends in "…" when they do not fit side by side, the
    // organisation ID keeping at least 45 % of it (its label is longer in some languages).
    readonly property real textRoom: Math.max(0, root.width - root.leadingGap
                                              - divider.implicitWidth - flagButton.implicitWidth
                                              - SizeConfig.horizontal)
    readonly property real orgIdWidth: Math.min(orgIdText.implicitWidth,
                                                Math.max(root.textRoom * 0.45,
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
            text: qsTr("Org ID") + ": " + SavedSignIn.organisationId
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
            text: qsTr("Branch") + ":   " + SavedSignIn.branchName
        }

        Item {
            Layout.fillWidth: true
        }

        Item {
            id: flagButton

            // The flag of the language a tap switches to; a language without a flag of its
            // own shows its name in itself instead, in a frame of the flag's height.
            readonly property string flagSource: LanguageProvider.nextLanguage === "uz"
                                                 ? "qrc:/assets/png/uzb.webp"
                                                 : LanguageProvider.nextLanguage === "ru"
                                                   ? "qrc:/assets/png/rus.webp" : ""
            readonly property bool hasFlag: flagButton.flagSource !== ""
            readonly property real markWidth: flagButton.hasFlag
                                              ? flag.implicitWidth
                                              : Math.max(72, nameText.implicitWidth + 16)

            objectName: "flagButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: (flagButton.markWidth + 24) * root.flagScale
            implicitHeight: (36 + 24) * root.flagScale

            RasterImage {
                id: flag

                objectName: "flagImage"
                visible: flagButton.hasFlag
                x: 12 * root.flagScale
                y: 12 * root.flagScale
                width: flag.implicitWidth * root.flagScale
                height: flag.implicitHeight * root.flagScale
                source: flagButton.flagSource
            }

            Rectangle {
                objectName: "languageNameMark"
                visible: !flagButton.hasFlag
                x: 12 * root.flagScale
                y: 12 * root.flagScale
                width: flagButton.markWidth * root.flagScale
                height: 36 * root.flagScale
                radius: 4 * root.flagScale
                color: "transparent"
                border.width: 1
                border.color: CheckScreenState.theme.secondaryTextColor

                Text {
                    id: nameText

                    objectName: "languageNameText"
                    anchors.centerIn: parent
                    scale: root.flagScale
                    text: LanguageProvider.nextLanguageOwnName
                    color: CheckScreenState.theme.secondaryTextColor
                    font.family: "Inter"
                    font.pixelSize: 14
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: LanguageProvider.changeToNextLanguage()
            }
        }
    }
}
