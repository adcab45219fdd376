import QtQuick
import PriceChecker
import "components"

// The price check screen. A scanner typed as a keyboard sends each code and Enter into a
// hidden input that the screen keeps focused; the outcome of the lookup, kept by
// CheckScreenState, is drawn as the item card or as the barcode picture with a message.
// A focus scope, so that the hidden input keeps the focus inside whatever holds the screen.
FocusScope {
    id: root

    readonly property itemRecord item: CheckScreenState.currentItem
    readonly property bool itemShown: CheckScreenState.hasItem && root.item.name.length > 0
                                      && !CheckScreenState.lookingUp
    // Waiting for a scan: nothing looked up, or back from the last one.
    readonly property bool idle: !CheckScreenState.lookingUp && !CheckScreenState.hasItem
                                 && CheckScreenState.searchMessage.length === 0
                                 && CheckScreenState.notice === CheckScreenState.NoNotice
                                 && CheckScreenState.scannedBarcode.length === 0
    // Whoever reads a lookup that ended without an item learns which code it was, and, where
    // nothing on the screen can help, to ask staff.
    readonly property bool codeShown: !root.itemShown && !root.idle
                                      && CheckScreenState.scannedBarcode.length > 0
    readonly property bool askStaffShown: !CheckScreenState.lookingUp && !root.itemShown
        && ((CheckScreenState.notice === CheckScreenState.NoNotice
             && CheckScreenState.searchMessage === "item_not_found")
            || CheckScreenState.notice === CheckScreenState.NoInternet
            || (root.idle && CheckScreenState.service === CheckScreenState.NoLink))
    // The technical line in small type, never below 12 px.
    readonly property real detailSize: SizeConfig.sp > 0 ? Math.max(6, 12 / SizeConfig.sp) : 6
    // Room left and right of the texts that span the screen.
    readonly property real sideMargin: 2 * SizeConfig.horizontal
    // Height kept free under the search message for its small detail text (three lines).
    readonly property real messageDetailReserve: 4 * root.detailSize * SizeConfig.sp
    // The search message: large, a little less so on a tall screen, whose width is short.
    readonly property real messageSize: root.height > root.width ? 14 : 20
    // Around the item card, and inside it at the left and right of its texts.
    readonly property real cardMargin: 4
    readonly property real cardPadding: SizeConfig.horizontal

    // A failure or a refusal as a sentence in the current language, or the server's own words;
    // otherwise "item_not_found" in the current language and any other message as it came.
    function getItemSearchMessage(message: string): string {
        if (CheckScreenState.lookingUp)
            return qsTr("Looking up the price…")
        // The waiting screen invites a scan, unless a scan is known to be of no use now.
        if (root.idle) {
            switch (CheckScreenState.service) {
            case CheckScreenState.NoLink:
                return qsTranslate("NoInternetDialog", "No internet connection")
            case CheckScreenState.ServerDown:
                return qsTr("The price server does not answer. Please ask a member of staff.")
            case CheckScreenState.SignInRequired:
                return qsTr("This device must be signed in again by staff.")
            }
            return qsTr("Please, scan the barcode")
        }
        switch (CheckScreenState.notice) {
        case CheckScreenState.NoInternet:
            return qsTranslate("NoInternetDialog", "No internet connection")
        case CheckScreenState.ServerSilent:
            return qsTr("The price server does not answer. Please ask a member of staff.")
        case CheckScreenState.NotShown:
            return qsTr("The price cannot be shown. Please ask a member of staff.")
        case CheckScreenState.ServerMessage:
            return CheckScreenState.noticeText
        case CheckScreenState.SignInAgain:
            return qsTr("This device must be signed in again by staff.")
        }
        return message === "item_not_found" ? qsTr("Item not found!") : message
    }

    function requestInputFocus() {
        barcodeInput.forceActiveFocus()
    }

    objectName: "homePage"
    Component.onCompleted: root.requestInputFocus()

    // Every redraw takes the focus back, whatever caused it.
    Connections {
        target: CheckScreenState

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
        color: CheckScreenState.theme.backgroundColor
    }

    // Bands of 2 : 8 : 1 from top to bottom.
    Item {
        id: topBand

        width: root.width
        height: root.height * 2 / 11

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 2 * root.sideMargin

            // On a narrow portrait screen the subtitle takes two lines, broken between words.
            Inter500Text {
                objectName: "titleText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                size: 14
                fontWeight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Price Check")
            }

            // On the waiting screen the instruction stands, larger, in the middle.
            Inter500Text {
                objectName: "subtitleText"
                visible: !root.idle
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                size: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Please, scan the barcode")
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

    // The free area between the header and the status bar: the item card fills it, and
    // without an item the barcode picture and the message stand in its middle.
    Item {
        id: middleBand

        objectName: "middleBand"
        y: topBand.height
        width: root.width
        height: root.height * 8 / 11

        Column {
            id: searchColumn

            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: !root.itemShown

            TintedImage {
                id: barcodePicture

                objectName: "barcodePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(root.width * 0.7, 60 * SizeConfig.vertical)
                height: width / 2
                source: "qrc:/assets/svg/barcode.svg"
                // The text's colour: plain against the background in either theme.
                color: CheckScreenState.theme.textColor
            }

            // A message of any length (a server may send a whole page) wraps between words
            // and ends in "…" where the band ends, keeping room for a detail line under it.
            Inter500Text {
                id: searchMessageText

                objectName: "searchMessageText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 2 * root.sideMargin
                size: root.messageSize
                fontWeight: Font.Bold
                // The server's own words may hold markup; it is never rendered.
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: Math.max(1, Math.floor(
                    (middleBand.height - barcodePicture.height - root.messageDetailReserve
                     - (searchCodeText.visible ? searchCodeText.height : 0)
                     - (slowText.visible ? slowText.height : 0)
                     - (askStaffText.visible ? askStaffText.height : 0))
                    / messageMetrics.lineSpacing))
                elide: Text.ElideRight
                text: root.getItemSearchMessage(CheckScreenState.searchMessage)

                FontMetrics {
                    id: messageMetrics

                    font: searchMessageText.font
                }
            }

            // The code being looked up, or whose lookup found no item. A code is no words: it
            // breaks anywhere.
            Inter500Text {
                id: searchCodeText

                readonly property bool breaksAnywhere: true

                objectName: "searchCodeText"
                visible: root.codeShown
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 2 * root.sideMargin
                size: 12
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                text: qsTr("Barcode") + ": " + CheckScreenState.scannedBarcode
            }

            // A second of waiting already: calm words that the answer is coming.
            Inter500Text {
                id: slowText

                objectName: "slowText"
                visible: CheckScreenState.lookingUp && CheckScreenState.serverSlow
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 2 * root.sideMargin
                size: 10
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("The server is slow to answer. One moment, please.")
            }

            Inter500Text {
                id: askStaffText

                objectName: "askStaffText"
                visible: root.askStaffShown
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 2 * root.sideMargin
                size: 12
                fontWeight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Please ask a member of staff.")
            }

            // The technical reason beneath the sentence, for whoever supports the device.
            Inter500Text {
                objectName: "searchDetailText"
                visible: text.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 8 * SizeConfig.horizontal
                size: root.detailSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: CheckScreenState.noticeDetail
            }
        }

        // The name at the top, three of its lines tall whatever its length, the prices in
        // the middle of the room left, then the pack line when there is one (extraLine) and the
        // SKU line at the bottom. The rows stay where they are from one item to the next with as many
        // prices, so that a scan repaints only the texts that change.
        Rectangle {
            id: itemCard

            objectName: "itemCard"
            visible: root.itemShown
            x: root.cardMargin
            y: root.cardMargin
            width: parent.width - 2 * root.cardMargin
            height: parent.height - 2 * root.cardMargin
            radius: 8
            color: CheckScreenState.theme.cardColor

            Item {
                id: cardContent

                x: root.cardPadding
                width: parent.width - 2 * root.cardPadding
                height: parent.height

                ItemCardSizes {
                    id: sizes

                    cardWidth: cardContent.width
                    cardHeight: cardContent.height
                    reservedHeight: skuLine.height + extraLine.height
                    portrait: root.height > root.width
                    prices: CheckScreenState.cardPrices
                    reference: CheckScreenState.referenceFigure
                    unit: SizeConfig.sp
                }

                // A long name wraps between words; past three lines it ends in "…".
                Inter500Text {
                    id: itemNameText

                    objectName: "itemNameText"
                    y: (sizes.nameBlockHeight - height) / 2
                    width: cardContent.width
                    size: sizes.nameSize
                    fontWeight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: sizes.nameLines
                    elide: Text.ElideRight
                    text: root.item.name
                }

                PricesList {
                    objectName: "pricesList"
                    y: sizes.nameBlockHeight
                       + Math.max(0, (extraLine.y - sizes.nameBlockHeight - height) / 2)
                    width: cardContent.width
                    prices: CheckScreenState.cardPrices
                    valueSize: sizes.valueSize
                    minorValueSize: sizes.minorValueSize
                    labelSize: sizes.labelSize
                    labelAbove: sizes.labelAbove
                    labelLines: sizes.labelLines
                    gap: sizes.gap
                }

                // The line under the prices (a weighed or packed item's weight and pack price;
                // none for other codes); the sizes above leave its height free.
                Item {
                    id: extraLine

                    objectName: "extraLine"
                    y: skuLine.y - height
                    width: cardContent.width
                    height: packLine.height

                    PackLine {
                        id: packLine

                        width: extraLine.width
                    }
                }

                // SKU at the left, the scanned code at the right; on a screen too narrow
                // for both on one line the code goes under the SKU. The SKU may end in
                // "…", the code never: alone on its line it goes under its label, then
                // shrinks (down to half) to fit the card, and a code longer still (a
                // Code 128 text, a marking code) wraps.
                Item {
                    id: skuLine

                    readonly property real gap: 2 * SizeConfig.horizontal
                    readonly property string label: qsTr("Barcode") + ": "
                    readonly property string code: CheckScreenState.scannedBarcode
                    // Measured at the full size, so that nothing here follows what the
                    // shrinking changes.
                    readonly property bool stacked: skuText.implicitWidth + skuLine.gap
                                                    + labelledCodeMetrics.advanceWidth
                                                    > skuLine.width
                    readonly property real codeFit: {
                        const alone = codeMetrics.advanceWidth
                        if (alone <= 0 || !skuLine.stacked)
                            return 1
                        return Math.max(0.5, Math.min(1, 0.97 * skuLine.width / alone))
                    }

                    y: cardContent.height - height
                    width: cardContent.width
                    height: skuLine.stacked
                            ? skuText.height + scannedBarcodeText.height
                            : Math.max(skuText.height, scannedBarcodeText.height)

                    TextMetrics {
                        id: labelledCodeMetrics

                        font: skuText.font
                        text: skuLine.label + skuLine.code
                    }

                    TextMetrics {
                        id: codeMetrics

                        font: skuText.font
                        text: skuLine.code
                    }

                    Inter500Text {
                        id: skuText

                        objectName: "skuText"
                        anchors.left: parent.left
                        width: Math.min(implicitWidth, skuLine.width)
                        size: 12
                        elide: Text.ElideRight
                        text: qsTr("SKU") + ": " + root.item.sku
                    }

                    Inter500Text {
                        id: scannedBarcodeText

                        // A code is no words: past the least size it breaks anywhere.
                        readonly property bool breaksAnywhere: true

                        objectName: "scannedBarcodeText"
                        anchors.right: parent.right
                        y: skuLine.stacked ? skuText.height : 0
                        // Beside the SKU the code fits on one line (that is what `stacked`
                        // measures, at this size) and never wraps; alone on its line it takes
                        // the whole line. A wrapping width that followed the code would lay a
                        // new, wider code out in the width of the one before: two lines for a
                        // moment, whose height would change the card's sizes and redraw every
                        // price.
                        width: skuLine.stacked
                               ? skuLine.width
                               : Math.min(Math.ceil(labelledCodeMetrics.advanceWidth),
                                          skuLine.width)
                        // Whole pixels, rounded down, as measured.
                        size: skuLine.codeFit >= 1 || SizeConfig.sp <= 0
                              ? 12
                              : Math.max(1, Math.floor(12 * SizeConfig.sp * skuLine.codeFit))
                                / SizeConfig.sp
                        horizontalAlignment: Text.AlignRight
                        wrapMode: skuLine.stacked ? Text.WrapAtWordBoundaryOrAnywhere
                                                  : Text.NoWrap
                        text: skuLine.label + skuLine.code
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "statusBar"
        y: topBand.height + middleBand.height
        width: root.width
        height: root.height - y
        color: CheckScreenState.theme.barColor

        BottomInformation {
            anchors.fill: parent
        }
    }
}
