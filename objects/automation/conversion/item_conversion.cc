/*
 * Converts numeric and Boolean items to and from automation variants, choosing a route by variant
 * type and item code. Both directions first handle Booleans, then describe the item as a
 * big-endian operand, refuse binary items of more than 18 digits, and pass two- and four-byte
 * integers to the conversion move. Currency and decimal values are computed directly in 128-bit
 * integers when the item's shape allows it. Otherwise, or when the caller asks for the text route
 * alone, they go through the item's text and the variant type change. Results meant for a variant
 * are built in a local one and copied over only on success.
 */
#include "objects/automation/conversion/item_conversion.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "objects/automation/conversion/conversion_move.h"
#include "objects/automation/conversion/decimal_forms.h"
#include "objects/automation/conversion/fast_moves.h"
#include "platform/os/codepages/code_page.h"

namespace automation {
namespace {

using platform::com::Variant;

bool is_boolean(const ITEM_ATTRIBUTE& attribute) {
  return attribute.code == ITEM_CODE_BOOLEAN_BIT || attribute.code == ITEM_CODE_BOOLEAN_CHARACTER;
}
bool is_native_binary(const ITEM_ATTRIBUTE& attribute) {
  return attribute.code == ITEM_CODE_NATIVE_BINARY || attribute.code == ITEM_CODE_NATIVE_BINARY_TOO;
}

// The item as an operand of the conversion move; native-order binary is
// described as big-endian binary (the caller reverses its bytes).
std::optional<CONVERSION_OPERAND> operand_of(const OLE_ITEM_REF& item) {
  const ITEM_ATTRIBUTE& attribute = *item.attribute;
  bool is_signed = attribute.sign_flags == ITEM_SIGNED;
  uint32_t kind;
  switch (attribute.code) {
    case ITEM_CODE_NATIVE_BINARY:
    case ITEM_CODE_NATIVE_BINARY_TOO:
    case ITEM_CODE_BINARY: kind = is_signed ? kBinarySigned : kBinaryUnsigned; break;
    case ITEM_CODE_PACKED: kind = is_signed ? kPackedSigned : kPackedUnsigned; break;
    case ITEM_CODE_ZONED: kind = is_signed ? kZonedSigned : kZonedUnsigned; break;
    // Boolean items land here too, so a caller that has not dealt with them beforehand reports a
    // mismatch.
    default: return std::nullopt;
  }
  return CONVERSION_OPERAND{kind, attribute.digits, attribute.scale, item.data};
}

void reverse_bytes(uint8_t* bytes, size_t width) { std::reverse(bytes, bytes + width); }


int16_t boolean_to_variant(const OLE_ITEM_REF& item, Variant& variant) {
  // The caller's variant type is a request: a Boolean item serves VT_BOOL alone and is never
  // turned into a number.
  if (item.attribute->length != 1 || variant.type != platform::com::kVtBool) return kItemMismatch;
  uint8_t byte = *static_cast<const uint8_t*>(item.data);
  // The bit form looks at the top bit only, so 0x80 and 0xFF are both true. In the character form
  // anything but '0' is true, a space or a NUL included.
  bool value = item.attribute->code == ITEM_CODE_BOOLEAN_BIT ? (byte & 0x80) != 0 : byte != '0';
  variant.boolean = value ? platform::com::kVariantTrue : platform::com::kVariantFalse;
  return 0;
}

int16_t variant_to_boolean(const Variant& variant, const OLE_ITEM_REF& item) {
  if (!is_boolean(*item.attribute) || item.attribute->length != 1) return kItemMismatch;
  auto* byte = static_cast<uint8_t*>(item.data);
  bool value = variant.boolean != 0;
  // The bit form changes the top bit and keeps the other seven: 0x05 becomes 0x85 for true, and
  // 0x85 becomes 0x05 for false.
  if (item.attribute->code == ITEM_CODE_BOOLEAN_BIT) {
    *byte = static_cast<uint8_t>(value ? (*byte | 0x80) : (*byte & 0x7F));
  } else {
    *byte = value ? '1' : '0';
  }
  return 0;
}

// The item's text form turned into the caller's type by the variant type
// change.
int16_t through_text_to_variant(const OLE_ITEM_REF& item, CONVERSION_OPERAND operand, Variant& variant) {
  if (is_binary(operand.kind)) {
    // On the text route a binary item counts with the digits its storage
    // holds.
    size_t width = binary_width(operand.digits);
    // The operand is a copy, so the caller keeps the declared digits. A 5-digit item stored in
    // four bytes is read here with 9 digits. shown_value must widen the same way, or the two
    // routes would give different values.
    operand.digits = width == 2 ? 4 : width == 4 ? 9 : 18;
  }
  char text[128] = {};
  // One byte less than the buffer is offered, so the zero fill leaves a terminator for the string
  // built from it below.
  CONVERSION_OPERAND shown{kText, sizeof text - 1, 0, text};
  if (int16_t status = convert_move(&operand, &shown)) return status;
  std::string form(text);
  // For a text of spaces only, the search gives npos, npos + 1 wraps to 0, and the whole string is
  // erased.
  form.erase(form.find_last_not_of(' ') + 1);
  auto wide = item.code_set == OLE_CODE_SET_ANSI ? platform::os::ansi_to_utf16(form)
                                                 : platform::os::utf8_to_utf16(form);
  platform::com::Variant source;
  platform::com::variant_init(source);
  source.type = platform::com::kVtBstr;
  source.bstr = wide ? platform::com::bstr_allocate(*wide) : nullptr;
  // A null string stands for two failures, a text that could not be converted and an allocation
  // that failed; both report no storage.
  if (source.bstr == nullptr) return kItemNoStorage;
  platform::com::Variant converted;
  platform::com::variant_init(converted);
  platform::com::Result result = platform::com::change_type(converted, source, 0, variant.type);
  // The source string is released before the result is looked at, so the failure return does not
  // leak it.
  platform::com::variant_clear(source);
  if (result != platform::com::kOk) return kItemMismatch;
  variant = converted;
  return 0;
}

int16_t variant_through_text(const Variant& variant, const CONVERSION_OPERAND& operand) {
  platform::com::Variant shown;
  platform::com::variant_init(shown);
  if (platform::com::change_type(shown, variant, 0, platform::com::kVtBstr) != platform::com::kOk) {
    return kItemMismatch;
  }
  // The view points into the string owned by `shown`, which therefore may be cleared only after
  // this conversion.
  auto text = platform::os::utf16_to_ansi(std::u16string_view(shown.bstr, platform::com::bstr_length(shown.bstr)));
  platform::com::variant_clear(shown);
  if (!text) return kItemNoStorage;
  CONVERSION_OPERAND source{kText, static_cast<uint32_t>(text->size()), 0, text->data()};
  return convert_move(&source, &operand);
}


using Magnitude = unsigned __int128;

// An exponent of zero gives 1. The 128-bit result has room for exponents up to 38.
Magnitude power_of_ten(int exponent) {
  Magnitude value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// The item's value as its text form shows it (a binary item counts with
// the digits its storage holds), when its digits are plain.
std::optional<DecimalValue> shown_value(CONVERSION_OPERAND operand) {
  if (is_binary(operand.kind)) {
    size_t width = binary_width(operand.digits);
    operand.digits = width == 2 ? 4 : width == 4 ? 9 : 18;
  }
  return plain_decimal_value(operand);
}

// VT_DECIMAL and VT_CY of an item of plain digits, as the type change of
// its text form gives them; nothing for any other item.
std::optional<int16_t> decimal_or_currency(const CONVERSION_OPERAND& operand, Variant& variant) {
  // An empty result means "not decided here" and sends the caller to the text route, whereas a
  // returned status, even a mismatch, is final.
  auto value = shown_value(operand);
  if (!value) return std::nullopt;
  Variant work;
  platform::com::variant_init(work);
  if (variant.type == platform::com::kVtDecimal) {
    platform::com::Decimal decimal{};
    decimal.scale = static_cast<uint8_t>(operand.scale);
    decimal.sign = value->negative ? platform::com::kDecimalNegative : 0;
    decimal.low = value->magnitude;
    platform::com::set_decimal(work, decimal);
  } else {
    // Currency: four decimal places, rounded half to even.
    Magnitude scaled = value->magnitude;
    if (operand.scale <= 4) {
      // With scale 2, the digits 12345 (123.45) become 1234500, which is 123.4500 in currency
      // units. Eighteen digits times 10000 would overflow 64 bits, hence the wide type.
      scaled *= power_of_ten(4 - operand.scale);
    } else {
      Magnitude unit = power_of_ten(operand.scale - 4), rest = scaled % unit;
      scaled /= unit;
      // At scale 5, 1.23445 leaves 12344 and rest 5 of unit 10: a tie on an even digit, so it
      // stays 1.2344. 1.23455 leaves 12345, which is odd, and rounds up to 1.2346.
      if (rest * 2 > unit || (rest * 2 == unit && (scaled & 1))) ++scaled;
    }
    // The negative range reaches one unit further than the positive one, as two's complement does.
    Magnitude limit = Magnitude(uint64_t{INT64_MAX}) + (value->negative ? 1 : 0);
    if (scaled > limit) return kItemMismatch;
    work.type = platform::com::kVtCy;
    auto bits = static_cast<uint64_t>(scaled);
    // Negating in unsigned arithmetic keeps the lowest 64-bit value valid, where negating a signed
    // value would overflow.
    work.cy = static_cast<int64_t>(value->negative ? 0 - bits : bits);
  }
  variant = work;
  return 0;
}

// A VT_DECIMAL or VT_CY value stored into a decimal item as the move of
// its text form stores it: cut to the item's scale, the integer part
// keeping its low-order digits.
int16_t store_decimal_value(const Variant& variant, const CONVERSION_OPERAND& operand) {
  Magnitude magnitude;
  int scale;
  bool negative;
  if (variant.type == platform::com::kVtDecimal) {
    platform::com::Decimal decimal = platform::com::decimal_of(variant);
    if (decimal.scale > 28) return kItemMismatch;
    // A decimal's magnitude has 96 bits, the upper 32 of them in `high`.
    magnitude = (Magnitude(decimal.high) << 64) | decimal.low;
    scale = decimal.scale;
    negative = (decimal.sign & platform::com::kDecimalNegative) != 0;
  } else {
    auto bits = static_cast<uint64_t>(variant.cy);
    negative = variant.cy < 0;
    magnitude = negative ? 0 - bits : bits;
    scale = 4;
  }
  // The sign is settled before digits are cut: a source of zero is positive, but -0.001 stored at
  // scale 2 stays negative with digits 000, as on the text route. Unsigned targets take the
  // absolute value.
  negative = negative && magnitude != 0 && is_signed_kind(operand.kind);
  Magnitude unit = power_of_ten(scale);
  Magnitude integers = magnitude / unit, fraction = magnitude % unit;
  int target_scale = operand.scale, target_integers = static_cast<int>(operand.digits) - target_scale;
  // 12345.678 into 6 digits at scale 2: the integer part keeps 12345 % 10000 = 2345, the fraction
  // 678 is cut to 67, and the digits stored are 234567. Lost high-order digits raise no error.
  integers %= power_of_ten(target_integers);
  fraction = scale >= target_scale ? fraction / power_of_ten(scale - target_scale)
                                   : fraction * power_of_ten(target_scale - scale);
  auto digits_value = static_cast<uint64_t>(integers * power_of_ten(target_scale) + fraction);
  store_scaled_digits(digits_value, negative, operand);
  return 0;
}

int16_t item_to_variant_by(const OLE_ITEM_REF* item, Variant* variant, bool text_route_only) {
  uint16_t type = variant->type;
  // An empty or null variant asks for no value, so the call succeeds and changes nothing. In the
  // other direction these types are a mismatch.
  if (type == platform::com::kVtEmpty || type == platform::com::kVtNull) return 0;
  if (is_boolean(*item->attribute)) return boolean_to_variant(*item, *variant);
  auto operand = operand_of(*item);
  if (!operand) return kItemMismatch;
  uint8_t reversed[8];
  if (is_native_binary(*item->attribute)) {
    // The width check must come before the copy, because `reversed` holds only eight bytes.
    if (operand->digits > 18) return kItemTooWide;
    size_t width = binary_width(operand->digits);
    std::memcpy(reversed, item->data, width);
    reverse_bytes(reversed, width);
    // From here the operand reads the local copy, so the caller's item is never modified; the
    // buffer has to live as long as the operand is used.
    operand->data = reversed;
  } else if (is_binary(operand->kind) && operand->digits > 18) {
    return kItemTooWide;
  }
  if (type == platform::com::kVtI2 || type == platform::com::kVtI4) {
    Variant work;
    platform::com::variant_init(work);
    work.type = type;
    // A VT_I2 move writes two bytes through the address of i4, which relies on i2 and i4 starting
    // at the same place in the variant.
    CONVERSION_OPERAND target{type == platform::com::kVtI2 ? kInteger16 : kInteger32, 0, 0, &work.i4};
    if (int16_t status = convert_move(&*operand, &target)) return status;
    *variant = work;
    return 0;
  }
  if (type == platform::com::kVtCy || type == platform::com::kVtDecimal) {
    // The direct computation takes the shapes the move accepts; any other
    // gets the move's refusal on the text route.
    if (!text_route_only && valid_decimal_shape(operand->digits, operand->scale)) {
      // Items whose digits are not plain give nothing here and fall through to the text route,
      // which decides their status.
      if (auto status = decimal_or_currency(*operand, *variant)) return *status;
    }
    return through_text_to_variant(*item, *operand, *variant);
  }
  return kItemMismatch;
}

int16_t variant_to_item_by(const Variant* variant, const OLE_ITEM_REF* item, bool text_route_only) {
  uint16_t type = variant->type;
  if (type == platform::com::kVtBool) return variant_to_boolean(*variant, *item);
  auto operand = operand_of(*item);
  if (!operand) return kItemMismatch;
  bool native = is_native_binary(*item->attribute);
  if ((native || is_binary(operand->kind)) && operand->digits > 18) return kItemTooWide;
  int16_t status;
  if (type == platform::com::kVtI2 || type == platform::com::kVtI4) {
    // `value` and `narrow` are declared outside the initializer because the operand keeps a
    // pointer to one of them until the move has run.
    int32_t value = type == platform::com::kVtI2 ? variant->i2 : variant->i4;
    int16_t narrow = static_cast<int16_t>(value);
    CONVERSION_OPERAND source = type == platform::com::kVtI2 ? CONVERSION_OPERAND{kInteger16, 0, 0, &narrow}
                                                              : CONVERSION_OPERAND{kInteger32, 0, 0, &value};
    status = convert_move(&source, &*operand);
  } else if (type == platform::com::kVtCy || type == platform::com::kVtDecimal) {
    bool direct = !text_route_only && valid_decimal_shape(operand->digits, operand->scale);
    status = direct ? store_decimal_value(*variant, *operand) : variant_through_text(*variant, *operand);
  } else {
    return kItemMismatch;
  }
  // The stores above write big-endian bytes straight into the item, so native items are turned
  // round afterwards. After a failure the item still holds its old bytes, and reversing those
  // would corrupt it.
  if (status == 0 && native) reverse_bytes(static_cast<uint8_t*>(item->data), binary_width(operand->digits));
  return status;
}

}  // namespace

int16_t item_to_variant(const OLE_ITEM_REF* item, Variant* variant) { return item_to_variant_by(item, variant, false); }
int16_t variant_to_item(const Variant* variant, const OLE_ITEM_REF* item) {
  return variant_to_item_by(variant, item, false);
}
int16_t item_to_variant_through_text(const OLE_ITEM_REF* item, Variant* variant) {
  return item_to_variant_by(item, variant, true);
}
int16_t variant_to_item_through_text(const Variant* variant, const OLE_ITEM_REF* item) {
  return variant_to_item_by(variant, item, true);
}

}  // namespace automation
