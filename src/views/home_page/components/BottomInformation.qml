import QtQuick
import QtQuick.Layouts
import PriceChecker

// The status bar: the saved organisation ID and branch name at the left and, at the right
// edge, the flag of the language that a tap switches to (Russian and Uzbek only; from English
// a tap goes to Uzbek).
Item {
    id: root

    readonly property bool isUzbek: LanguageProvider.currentLanguage === 2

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
        color: AppearanceProvider.themeModel.secondaryTextColor
    }

    objectName: "bottomInformation"
    implicitHeight: layout.implicitHeight

    RowLayout {
        id: layout

        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredWidth: 1.1 * SizeConfig.horizontal
        }

        StatusText {
            objectName: "orgIdText"
            Layout.alignment: Qt.AlignVCenter
            text: LanguageProvider.orgId + ": " + SavedSignIn.strOrgID()
        }

        BuildDivider {
            objectName: "statusDivider"
            Layout.alignment: Qt.AlignVCenter
            color: AppearanceProvider.themeModel.secondaryTextColor
        }

        StatusText {
            objectName: "branchText"
            Layout.alignment: Qt.AlignVCenter
            text: LanguageProvider.branch + ":   " + SavedSignIn.strBranchName()
        }

        Item {
            Layout.fillWidth: true
        }

        Item {
            id: flagButton

            objectName: "flagButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: flag.implicitWidth + 24
            implicitHeight: flag.implicitHeight + 24

            RasterImage {
                id: flag

                objectName: "flagImage"
                x: 12
                y: 12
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
