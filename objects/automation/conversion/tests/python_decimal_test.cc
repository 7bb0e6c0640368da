// Currency and decimal variants of numeric items, and items of decimal
// variants, against what Python's decimal module computes
// (golden/python_decimal.py).
#include <gtest/gtest.h>

#include <string>

#include "objects/automation/conversion/item_conversion.h"
#include "objects/automation/conversion/tests/decimal_items.h"

namespace automation {
namespace {

using namespace platform::com;

// The value is the item's number without its point, so 1250 with scale 2 stands for 12.50. The
// currency is compared with the variant's raw cy, in ten-thousandths, and is read only when
// currency_fits is true.
struct ItemToVariant {
  uint32_t kind, digits;
  int16_t scale;
  long long value;
  const char* decimal;
  long long currency;
  bool currency_fits;
};
// Here the value is compared with what test::scaled_value reads back from the stored item, not
// with the item's bytes.
struct VariantToItem {
  const char* decimal;
  uint32_t kind, digits;
  int16_t scale;
  long long value;
};
#include "objects/automation/conversion/tests/python_decimal.inc"

// Any kind that is neither zoned nor packed becomes big-endian binary, so only the six decimal
// kinds may be passed; an integer or text kind would be mislabelled without notice.
uint8_t code_of(uint32_t kind) {
  if (is_zoned(kind)) return ITEM_CODE_ZONED;
  if (is_packed(kind)) return ITEM_CODE_PACKED;
  return ITEM_CODE_BINARY;
}

// The kind splits into a code and a sign flag, and both are needed to tell a signed item from an
// unsigned one. The digit count is narrowed to eight bits, so it must stay below 256.
ITEM_ATTRIBUTE attribute_of(uint32_t kind, uint32_t digits, int16_t scale, size_t length) {
  ITEM_ATTRIBUTE attribute{};
  attribute.code = code_of(kind);
  attribute.sign_flags = is_signed_kind(kind) ? ITEM_SIGNED : 0;
  attribute.digits = static_cast<uint8_t>(digits);
  attribute.scale = scale;
  attribute.length = static_cast<uint32_t>(length);
  return attribute;
}

// Each 16-bit unit is cut to a char, which loses nothing for the digits, point and minus sign of a
// number. The copy is made before the string is released.
std::string narrow(const Variant& value) {
  Variant text;
  variant_init(text);
  EXPECT_EQ(change_type(text, value, 0, kVtBstr), kOk);
  std::string result(text.bstr, text.bstr + bstr_length(text.bstr));
  variant_clear(text);
  return result;
}

TEST(PythonDecimalCrossCheck, ItemsBecomeTheDecimalAndCurrencyPythonComputes) {
  for (const auto& c : kItemsToVariants) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.digits << "," << c.scale << " " << c.value);
    test::Bytes bytes = test::encoded(c.kind, c.digits, c.value);
    ITEM_ATTRIBUTE attribute = attribute_of(c.kind, c.digits, c.scale, bytes.size());
    OLE_ITEM_REF item{&attribute, bytes.data(), 0};
    Variant decimal;
    variant_init(decimal);
    decimal.type = kVtDecimal;
    // Each item in the table must fit a decimal, so a failure here ends the test, while the
    // currency below may be refused.
    ASSERT_EQ(item_to_variant(&item, &decimal), 0);
    EXPECT_EQ(narrow(decimal), c.decimal);
    Variant currency;
    variant_init(currency);
    currency.type = kVtCy;
    int16_t status = item_to_variant(&item, &currency);
    // Currency is a 64-bit count of ten-thousandths, so its limit is about 922 million million. An
    // 18-digit item without a fraction, such as 999999999999999999, goes past it and must give a
    // mismatch instead of a wrapped amount.
    if (c.currency_fits) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(currency.cy, c.currency);
    } else {
      EXPECT_EQ(status, kItemMismatch);
    }
  }
}

TEST(PythonDecimalCrossCheck, DecimalsBecomeTheItemsPythonComputes) {
  for (const auto& c : kVariantsToItems) {
    SCOPED_TRACE(testing::Message() << c.decimal << " into " << c.kind << " " << c.digits << "," << c.scale);
    std::u16string text(c.decimal, c.decimal + std::strlen(c.decimal));
    Variant source;
    variant_init(source);
    source.type = kVtBstr;
    source.bstr = bstr_allocate(text);
    Variant decimal;
    variant_init(decimal);
    ASSERT_EQ(change_type(decimal, source, 0, kVtDecimal), kOk);
    // The decimal holds its number itself, so the source string can go before the decimal is used.
    variant_clear(source);
    test::Bytes bytes(test::storage_size(c.kind, c.digits), 0);
    ITEM_ATTRIBUTE attribute = attribute_of(c.kind, c.digits, c.scale, bytes.size());
    OLE_ITEM_REF item{&attribute, bytes.data(), 0};
    ASSERT_EQ(variant_to_item(&decimal, &item), 0);
    // The item is decoded again instead of compared byte by byte, so this checks the number stored
    // and not the choice of sign code.
    EXPECT_EQ(test::scaled_value(c.kind, c.digits, c.scale, bytes), c.value);
  }
}

}  // namespace
}  // namespace automation
