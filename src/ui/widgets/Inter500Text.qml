import QtQuick
import PriceChecker

// A text in the price check screen's style, getTextStyleInter500(size, fontWeight), that
// follows the window's height as SizeConfig.sp changes.
Text {
    id: root

    property real size: 12
    property int fontWeight: Font.Normal
    // getTextStyleInter500(size, fontWeight), with the font unit passed in so that the
    // binding follows it.
    readonly property textStyle style: CheckScreenState.textStyleInter500(root.size,
                                                                            root.fontWeight,
                                                                            SizeConfig.sp)

    font: root.style.font
    color: root.style.color
}
