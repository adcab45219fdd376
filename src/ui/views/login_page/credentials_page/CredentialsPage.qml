import QtQuick
import PriceChecker

// Page 0, the credentials page: the card with the greeting, the three fields, the Login block
// and the footer, the free height shared equally by the three gaps between them.
LoginPageContainer {
    id: root

    required property LoginPageProvider provider
    readonly property real gap: Math.max(0, (column.height - top.height - fields.height
                                             - button.height - copyRight.height) / 3)

    objectName: "credentialsPage"
    imageAsset: "qrc:/assets/png/login_image_1.webp"

    Column {
        id: column

        anchors.fill: parent

        Greeting {
            id: top
        }

        Item {
            width: 1
            height: root.gap
        }

        TextFields {
            id: fields

            width: column.width
            provider: root.provider
            focus: true
        }

        Item {
            width: 1
            height: root.gap
        }

        LoginAndSignUp {
            id: button

            width: column.width
            provider: root.provider
        }

        Item {
            width: 1
            height: root.gap
        }

        LoginPageCopyRight {
            id: copyRight
        }
    }
}
