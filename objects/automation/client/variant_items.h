// Single COBOL items to and from variants (QTR9OCNV requests 8, 12 and
// 16): the type an item maps to, text, floating point, binary, object
// references and arrays converted here, numeric, decimal and Boolean items
// handed to the item conversions, and the type change both directions use.
#pragma once

#include <cstdint>
#include <optional>

#include "objects/automation/client/ole_call.h"
#include "platform/com/variant.h"

namespace automation {

inline constexpr int32_t kConverted = 0;
inline constexpr int32_t kNotConvertible = -1;
inline constexpr int32_t kConversionNoStorage = -2;

struct ItemConversion {
  const ITEM_ATTRIBUTE* attribute;
  void* data;
  const uint8_t* name_pool;
  TextMode mode;
  uint8_t option;
};
ItemConversion item_conversion_of(const CONVERSION_REQUEST& request);

// The variant type the item maps to, and whether the item conversions
// (rather than this code) convert its value; nothing for an item that maps
// to none.
struct ItemType {
  uint16_t type;
  bool by_engine;
};
std::optional<ItemType> item_type_of(const ITEM_ATTRIBUTE& attribute, const uint8_t* name_pool);

// Request 16: the item into `out` (reset first), whose type the item decides.
int32_t item_to_new_variant(RCB* rcb, const ItemConversion& item, platform::com::Variant& out);
// Request 12: `source` stored into the item. An array the item's new
// *OLE-ARRAY object takes over is left in `source`, which the caller then
// only resets.
int32_t variant_into_item(RCB* rcb, const ItemConversion& item, platform::com::Variant& source);
// Request 8: the item into `target`, whose type is preset.
int32_t item_to_preset_variant(RCB* rcb, const ItemConversion& item, platform::com::Variant& target);

// `out` (reset first) receives `in` changed to `type`: 0, -1, or -2 when no
// memory is left.
int32_t change_variant_type(platform::com::Variant& out, const platform::com::Variant& in, uint16_t type);

// A variant is cleared, except one that holds an array, which is only reset
// (its array belongs to an *OLE-ARRAY object).
void clear_unless_array(platform::com::Variant& variant);

}  // namespace automation
