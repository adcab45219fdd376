import QtQuick
import PriceChecker

// Holds the branch row.
Column {
    id: root

    required property LoginPageProvider provider

    SelectionBranch {
        width: root.width
        provider: root.provider
    }
}
