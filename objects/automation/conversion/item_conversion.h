// Numeric and Boolean items to and from the variants of an automation call:
// VT_I2 and VT_I4 through the conversion move, VT_CY and VT_DECIMAL through
// the item's text form and the variant type change, VT_BOOL from a one-byte
// Boolean item. A failing call leaves the item and the variant as they were.
#pragma once

#include <cstdint>

#include "objects/automation/item_attribute.h"
#include "platform/com/variant.h"

namespace automation {

inline constexpr int16_t kItemBadOperand = -10;
inline constexpr int16_t kItemMismatch = -20;   // item and type do not go together; no number; the change failed
inline constexpr int16_t kItemTooLong = -30;
inline constexpr int16_t kItemTooWide = -100;   // a binary item of more than 18 digits
inline constexpr int16_t kItemNoStorage = -110;

// The item into `variant`, whose type the caller has set.
int16_t item_to_variant(const OLE_ITEM_REF* item, platform::com::Variant* variant);
// A VT_I2, VT_I4, VT_CY, VT_DECIMAL or VT_BOOL variant stored into the item.
int16_t variant_to_item(const platform::com::Variant* variant, const OLE_ITEM_REF* item);

// The same by the text route alone (the item's text form and the variant
// type change), which the direct computation of decimals and currency must
// match; for the comparison.
int16_t item_to_variant_through_text(const OLE_ITEM_REF* item, platform::com::Variant* variant);
int16_t variant_to_item_through_text(const platform::com::Variant* variant, const OLE_ITEM_REF* item);

}  // namespace automation
