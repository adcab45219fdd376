import QtQuick
import PriceChecker

// A check screen for people, not a product screen: every font family, the tinted icons, the
// background pattern, the pictures and the flags on one page.
Rectangle {
    id: root

    width: 1280
    height: 800
    color: "#FFFFFF"

    // What the start-screen chooser does in the kiosk.
    Component.onCompleted: SizeConfig.setWindowSize(root.width, root.height)

    Column {
        x: 24
        y: 20
        spacing: 6

        Repeater {
            model: ["Inter500", "Montserrat400", "Montserrat500", "Montserrat600", "Montserrat800"]

            Text {
                required property string modelData
                // Kept in the delegate: a delegate is its own scope for the linter.
                readonly property string sample:
                    "Проверка цена — ШтрихКод 1,234.57 · Ma'lumotlar o'ting"

                objectName: "font_" + modelData
                text: modelData + ": " + sample
                font.family: modelData
                font.pixelSize: 24
            }
        }

        Inter500Text {
            objectName: "inter500Bold"
            text: "Inter500 700: " + MoneyFormat.moneyFormat(1234567.891) + " ∞ Товар не найден!"
            size: 12
            fontWeight: Font.Bold
        }

        Row {
            spacing: 18

            Repeater {
                model: ["building", "profile", "key", "barcode"]

                TintedImage {
                    required property string modelData

                    width: modelData === "barcode" ? 96 : 48
                    height: 48
                    source: "qrc:/assets/svg/" + modelData + ".svg"
                    color: "#0029FF"
                }
            }

            Repeater {
                model: ["building", "profile", "key", "barcode"]

                TintedImage {
                    required property string modelData

                    width: modelData === "barcode" ? 96 : 48
                    height: 48
                    source: "qrc:/assets/svg/" + modelData + ".svg"
                    color: Qt.rgba(0, 0, 0, 0.6)
                }
            }

            Rectangle {
                width: flags.width + 24
                height: flags.height + 24
                color: "#CECECE"

                Row {
                    id: flags

                    x: 12
                    y: 12
                    spacing: 12

                    Image { source: "qrc:/assets/png/rus.webp" }
                    Image { source: "qrc:/assets/png/uzb.webp" }
                }
            }
        }
    }

    Row {
        x: 24
        y: 420
        spacing: 16

        Rectangle {
            width: 560
            height: 360
            color: "#121A27"
            clip: true

            TintedImage {
                anchors.fill: parent
                source: "qrc:/assets/svg/login_vector.svg"
                color: "#012C75"
                fillMode: TintedImage.PreserveAspectCrop
            }
        }

        Image {
            width: 306
            height: 360
            source: "qrc:/assets/png/login_image_1.webp"
            fillMode: Image.PreserveAspectCrop
        }

        Image {
            width: 306
            height: 360
            source: "qrc:/assets/png/login_image_2.webp"
            fillMode: Image.PreserveAspectCrop
        }
    }
}
