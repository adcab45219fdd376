import QtQuick
import PriceChecker
import "components"

// The price check screen. A scanner typed as a keyboard sends each code and Enter into a
// hidden input that the screen keeps focused; the outcome of the lookup, kept by
// AppearanceProvider, is drawn as the item card or as the barcode picture with a message.
// A focus scope, so that the hidden input keeps the focus inside whatever holds the screen.
FocusScope {
    id: root

    readonly property itemModel item: AppearanceProvider.currentItem
    readonly property bool itemShown: AppearanceProvider.hasItem && root.item.name.length > 0

    // A failure or a refusal as a sentence in the current language, or the server's own words;
    // otherwise "item_not_found" in the current language and any other message as it came.
    function getItemSearchMessage(message: string): string {
        switch (AppearanceProvider.notice) {
        case AppearanceProvider.NoInternet:
            return LanguageProvider.noInternetConnection
        case AppearanceProvider.ServerSilent:
            return LanguageProvider.priceServerDoesNotAnswer
        case AppearanceProvider.NotShown:
            return LanguageProvider.priceCannotBeShown
        case AppearanceProvider.ServerMessage:
            return AppearanceProvider.noticeText
        case AppearanceProvider.SignInAgain:
            return LanguageProvider.deviceMustBeSignedInAgain
        }
        return message === "item_not_found" ? LanguageProvider.itemNotFound : message
    }

    function requestInputFocus() {
        barcodeInput.forceActiveFocus()
    }

    objectName: "homePage"
    Component.onCompleted: root.requestInputFocus()

    // Every redraw takes the focus back, whatever caused it.
    Connections {
        target: AppearanceProvider

        function onLookupChanged() {
            root.requestInputFocus()
        }
    }

    Connections {
        target: LanguageProvider

        function onCurrentLanguageChanged() {
            root.requestInputFocus()
        }
    }

    HomePageController {
        id: controller

        onLookupFinished: root.requestInputFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: AppearanceProvider.themeModel.backgroundColor
    }

    // Bands of 2 : 8 : 1 from top to bottom.
    Item {
        id: topBand

        width: root.width
        height: root.height * 2 / 11

        Column {
            anchors.horizontalCenter: parent.horizontalCenter

            Inter500Text {
                objectName: "titleText"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 14
                fontWeight: Font.Bold
                text: LanguageProvider.priceCheck
            }

            Inter500Text {
                objectName: "subtitleText"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 12
                text: LanguageProvider.priceCheckSubTitle
            }

            // Invisible: one pixel that collects what the scanner types and draws none of
            // it, so that a code going in repaints nothing. Each code that the scanner ends
            // is handed over.
            ScannerInput {
                id: barcodeInput

                objectName: "barcodeInput"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1
                height: 1
                focus: true
                onSubmitted: code => controller.submit(code)
            }
        }
    }

    Item {
        id: middleBand

        y: topBand.height
        width: root.width
        height: root.height * 8 / 11

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width

            TintedImage {
                objectName: "barcodePicture"
                visible: !root.itemShown
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20 * SizeConfig.vertical
                height: 10 * SizeConfig.vertical
                source: "qrc:/assets/svg/barcode.svg"
                color: AppearanceProvider.themeModel.cardColor
            }

            Inter500Text {
                objectName: "searchMessageText"
                visible: !root.itemShown
                anchors.horizontalCenter: parent.horizontalCenter
                size: 12
                fontWeight: Font.Bold
                // The server's own words may hold markup; it is never rendered.
                textFormat: Text.PlainText
                text: root.getItemSearchMessage(AppearanceProvider.searchMessage)
            }

            // The technical reason beneath the sentence, for whoever supports the device.
            Inter500Text {
                objectName: "searchDetailText"
                visible: !root.itemShown && text.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 8 * SizeConfig.horizontal
                size: 6
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: AppearanceProvider.noticeDetail
            }

            Rectangle {
                id: itemCard

                objectName: "itemCard"
                visible: root.itemShown
                x: 4
                width: parent.width - 8
                height: cardContent.height
                radius: 8
                color: AppearanceProvider.themeModel.cardColor

                Column {
                    id: cardContent

                    width: parent.width

                    Inter500Text {
                        objectName: "itemNameText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 12
                        fontWeight: Font.Bold
                        text: root.item.name
                    }

                    PricesList {
                        objectName: "pricesList"
                        width: cardContent.width
                        prices: root.item.prices
                    }

                    Item {
                        width: cardContent.width
                        height: Math.max(skuText.implicitHeight, scannedBarcodeText.implicitHeight)

                        Inter500Text {
                            id: skuText

                            objectName: "skuText"
                            anchors.left: parent.left
                            size: 12
                            text: "SKU: " + root.item.sku
                        }

                        Inter500Text {
                            id: scannedBarcodeText

                            objectName: "scannedBarcodeText"
                            anchors.right: parent.right
                            size: 12
                            text: LanguageProvider.barcode + ": " + AppearanceProvider.scannedBarcode
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        y: topBand.height + middleBand.height
        width: root.width
        height: root.height - y
        color: AppearanceProvider.themeModel.barColor

        BottomInformation {
            anchors.fill: parent
        }
    }
}
