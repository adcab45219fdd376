#pragma once

#include "api/branch/branch_record.h"
#include "api/item/item_record.h"
#include "api/item/price_record.h"
#include "style/text_style.h"
#include "style/theme_colours.h"

#include <QtQml/qqml.h>

// The value types of the layers below that QML reads as they are, registered in this module so
// that those layers need not know QML.
struct ItemRecordForeign {
    Q_GADGET
    QML_FOREIGN(ItemRecord)
    QML_VALUE_TYPE(itemRecord)
};

struct PriceRecordForeign {
    Q_GADGET
    QML_FOREIGN(PriceRecord)
    QML_VALUE_TYPE(priceRecord)
};

struct BranchRecordForeign {
    Q_GADGET
    QML_FOREIGN(BranchRecord)
    QML_VALUE_TYPE(branchRecord)
};

struct ThemeColoursForeign {
    Q_GADGET
    QML_FOREIGN(ThemeColours)
    QML_VALUE_TYPE(themeColours)
};

struct TextStyleForeign {
    Q_GADGET
    QML_FOREIGN(TextStyle)
    QML_VALUE_TYPE(textStyle)
};
