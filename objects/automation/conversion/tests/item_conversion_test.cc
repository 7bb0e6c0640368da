// Numeric and Boolean items to and from variants, through the entries an
// automation call uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/automation/conversion/item_conversion.h"

namespace automation {
namespace {

using namespace platform::com;
using Bytes = std::vector<uint8_t>;

struct TestItem {
  ITEM_ATTRIBUTE attribute{};
  Bytes bytes;
  // The result points into this object, so the TestItem must outlive it, and its bytes must not be
  // resized while the reference is in use.
  OLE_ITEM_REF ref() { return {&attribute, bytes.data(), 0}; }
};

// The length follows from the bytes, while digits and scale are taken as given. A test can thus
// describe an item whose storage and digit count disagree, as the two-character Boolean does.
TestItem item(uint8_t code, bool is_signed, uint8_t digits, int16_t scale, Bytes bytes) {
  TestItem made;
  made.attribute.block_length = sizeof(ITEM_ATTRIBUTE);
  made.attribute.code = code;
  made.attribute.sign_flags = is_signed ? ITEM_SIGNED : 0;
  made.attribute.digits = digits;
  made.attribute.scale = scale;
  made.attribute.length = static_cast<uint32_t>(bytes.size());
  made.bytes = std::move(bytes);
  return made;
}
// Writes the sign into the zone of the last digit: "01250" with '-' ends in 0x50, with '+' in
// 0x40, and without a sign in 0x30. The text must not be empty, since the last byte is always
// rewritten.
Bytes zoned_bytes(const std::string& digits, char sign = ' ') {
  Bytes bytes(digits.begin(), digits.end());
  uint8_t zone = sign == '+' ? 0x40 : sign == '-' ? 0x50 : 0x30;
  bytes.back() = static_cast<uint8_t>(zone | (bytes.back() & 0x0F));
  return bytes;
}

// The type is set before a conversion because item_to_variant reads it as the type wanted, not
// merely as a description of what the variant holds.
Variant typed(uint16_t type) {
  Variant v;
  variant_init(v);
  v.type = type;
  return v;
}

// Goes through the variant type change to text, so values of different types can be compared in
// one form. The characters are copied out before variant_clear releases the string.
std::u16string shown(const Variant& value) {
  Variant text = typed(kVtEmpty);
  EXPECT_EQ(change_type(text, value, 0, kVtBstr), kOk);
  std::u16string result(text.bstr, bstr_length(text.bstr));
  variant_clear(text);
  return result;
}

TEST(ItemConversionTest, BooleanItems) {
  struct Case {
    uint8_t code;
    uint8_t byte;
    int16_t expected;
  };
  // A bit item is judged by its top bit alone: 0x7F has every other bit set and is still false. A
  // character item is false for '0', while 'A' and even a blank count as true.
  for (auto c : {Case{ITEM_CODE_BOOLEAN_BIT, 0x80, kVariantTrue}, Case{ITEM_CODE_BOOLEAN_BIT, 0x7F, kVariantFalse},
                 Case{ITEM_CODE_BOOLEAN_CHARACTER, '0', kVariantFalse}, Case{ITEM_CODE_BOOLEAN_CHARACTER, '1', kVariantTrue},
                 Case{ITEM_CODE_BOOLEAN_CHARACTER, 'A', kVariantTrue}, Case{ITEM_CODE_BOOLEAN_CHARACTER, ' ', kVariantTrue}}) {
    TestItem boolean = item(c.code, false, 1, 0, {c.byte});
    Variant v = typed(kVtBool);
    auto ref = boolean.ref();
    EXPECT_EQ(item_to_variant(&ref, &v), 0);
    EXPECT_EQ(v.boolean, c.expected) << int(c.byte);
  }
  // Storing into a bit item changes only the top bit. True turns 0x01 into 0x81, and false turns
  // 0xFF into 0x7F, so the seven lower bits survive both ways.
  TestItem bit = item(ITEM_CODE_BOOLEAN_BIT, false, 1, 0, {0x01});
  Variant yes = typed(kVtBool);
  yes.boolean = kVariantTrue;
  auto ref = bit.ref();
  EXPECT_EQ(variant_to_item(&yes, &ref), 0);
  EXPECT_EQ(bit.bytes[0], 0x81);
  bit.bytes[0] = 0xFF;
  Variant no = typed(kVtBool);
  EXPECT_EQ(variant_to_item(&no, &ref), 0);
  EXPECT_EQ(bit.bytes[0], 0x7F);

  // A character Boolean of two bytes is refused in both directions, and the refused store must
  // leave both characters as they were.
  TestItem wide = item(ITEM_CODE_BOOLEAN_CHARACTER, false, 2, 0, {'1', '1'});
  auto wide_ref = wide.ref();
  Variant v = typed(kVtBool);
  EXPECT_EQ(item_to_variant(&wide_ref, &v), kItemMismatch);
  EXPECT_EQ(variant_to_item(&yes, &wide_ref), kItemMismatch);
  EXPECT_EQ(wide.bytes, (Bytes{'1', '1'}));
  TestItem one = item(ITEM_CODE_BOOLEAN_CHARACTER, false, 1, 0, {'1'});
  auto one_ref = one.ref();
  // The item itself is valid here; the mismatch comes from asking for an integer instead of a
  // Boolean variant.
  Variant integer = typed(kVtI4);
  EXPECT_EQ(item_to_variant(&one_ref, &integer), kItemMismatch);
}

TEST(ItemConversionTest, NumericItemsIntoVariants) {
  struct Case {
    TestItem item;
    uint16_t type;
    std::u16string value;
  };
  // Packed 04 2F holds the digits 0, 4, 2 and an unsigned sign nibble, hence 42. The machine-order
  // bytes 40 E2 01 00 are 0x0001E240, 123456, which scale 2 turns into 1234.56. The expected texts
  // keep trailing zeros, so "-12.50" checks the scale as well as the value.
  Case cases[] = {
      {item(ITEM_CODE_ZONED, true, 5, 2, zoned_bytes("01250", '-')), kVtDecimal, u"-12.50"},
      {item(ITEM_CODE_PACKED, false, 3, 0, {0x04, 0x2F}), kVtI2, u"42"},
      {item(ITEM_CODE_ZONED, true, 18, 4, zoned_bytes("000000000000123456", '+')), kVtCy, u"12.3456"},
      {item(ITEM_CODE_BINARY, true, 4, 0, {0x30, 0x39}), kVtI2, u"2345"},       // 12345 modulo 10^4
      {item(ITEM_CODE_BINARY, true, 3, 1, {0x04, 0xD2}), kVtDecimal, u"123.4"},  // the storage's 4 digits
      {item(ITEM_CODE_NATIVE_BINARY, true, 9, 0, {0x40, 0xE2, 0x01, 0x00}), kVtI4, u"123456"},
      {item(ITEM_CODE_NATIVE_BINARY, true, 9, 2, {0x40, 0xE2, 0x01, 0x00}), kVtCy, u"1234.56"},
  };
  // The cases are taken by reference because ref() is not const and points into the item of the
  // case.
  for (auto& c : cases) {
    Variant v = typed(c.type);
    auto ref = c.item.ref();
    ASSERT_EQ(item_to_variant(&ref, &v), 0);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(shown(v), c.value);
  }
  // A decimal keeps the scale of the item's text form.
  TestItem money = item(ITEM_CODE_ZONED, true, 5, 2, zoned_bytes("01250", '-'));
  auto ref = money.ref();
  Variant v = typed(kVtDecimal);
  ASSERT_EQ(item_to_variant(&ref, &v), 0);
  EXPECT_EQ(decimal_of(v).scale, 2);
}

TEST(ItemConversionTest, VariantsIntoNumericItems) {
  Variant minus_seven = typed(kVtI2);
  minus_seven.i2 = -7;
  // Starting from nines shows that the leading positions are written as zeros too. The item is
  // unsigned, so -7 arrives as 007 without its sign.
  TestItem three = item(ITEM_CODE_ZONED, false, 3, 0, Bytes(3, '9'));
  auto ref = three.ref();
  EXPECT_EQ(variant_to_item(&minus_seven, &ref), 0);
  EXPECT_EQ(three.bytes, zoned_bytes("007"));

  // Makes a decimal from text, which gives exact digits with no binary fraction in between. The
  // string is cleared here; the decimal returned owns no memory, so callers need not clear it.
  auto decimal = [](const std::u16string& text) {
    Variant source = typed(kVtBstr);
    source.bstr = bstr_allocate(text);
    Variant value = typed(kVtEmpty);
    EXPECT_EQ(change_type(value, source, 0, kVtDecimal), kOk);
    variant_clear(source);
    return value;
  };
  Variant small = decimal(u"1.2345");
  TestItem packed = item(ITEM_CODE_PACKED, true, 7, 2, Bytes(4));
  ref = packed.ref();
  EXPECT_EQ(variant_to_item(&small, &ref), 0);
  EXPECT_EQ(packed.bytes, (Bytes{0x00, 0x00, 0x12, 0x3C}));  // cut, not rounded

  // At scale 2 the value becomes 1234567, with the final 8 cut off; rounding would give 1234568.
  // Six digits then keep the low-order 234567, so the leading 1 is lost and the status is still 0.
  Variant large = decimal(u"12345.678");
  TestItem six = item(ITEM_CODE_ZONED, true, 6, 2, Bytes(6));
  ref = six.ref();
  EXPECT_EQ(variant_to_item(&large, &ref), 0);
  EXPECT_EQ(six.bytes, zoned_bytes("234567", '+'));

  Variant count = typed(kVtI4);
  count.i4 = 123456;
  // One value goes into both byte orders: 123456 is 0x0001E240, stored low byte first in the
  // native item and high byte first in the other.
  TestItem native = item(ITEM_CODE_NATIVE_BINARY, true, 9, 0, Bytes(4));
  TestItem big_endian = item(ITEM_CODE_BINARY, true, 9, 0, Bytes(4));
  ref = native.ref();
  EXPECT_EQ(variant_to_item(&count, &ref), 0);
  auto big_ref = big_endian.ref();
  EXPECT_EQ(variant_to_item(&count, &big_ref), 0);
  EXPECT_EQ(native.bytes, (Bytes{0x40, 0xE2, 0x01, 0x00}));
  EXPECT_EQ(big_endian.bytes, (Bytes{0x00, 0x01, 0xE2, 0x40}));

  Variant money = typed(kVtCy);
  // Currency counts ten-thousandths, so -125000 is -12.5. At scale 2 that is 1250, filled to five
  // digits with the minus in the last zone.
  money.cy = -125000;  // -12.5
  TestItem zoned_money = item(ITEM_CODE_ZONED, true, 5, 2, Bytes(5));
  ref = zoned_money.ref();
  EXPECT_EQ(variant_to_item(&money, &ref), 0);
  EXPECT_EQ(zoned_money.bytes, zoned_bytes("01250", '-'));
}

// An unsigned item takes the absolute value, also of the most negative
// 32-bit value, whose magnitude no 32-bit word holds.
TEST(ItemConversionTest, TheMostNegativeIntegerIntoUnsignedItems) {
  // The magnitude is 2147483648. Four digits keep 3648, scale 2 appends two zeros, and eleven
  // packed digits fill six bytes with F as the sign nibble. In the binary items it is 0x80000000,
  // with the upper four bytes zero because the magnitude must not be sign-extended.
  struct Case {
    const char* name;
    TestItem target;
    Bytes stored;
  } cases[] = {
      {"zoned", item(ITEM_CODE_ZONED, false, 10, 0, Bytes(10)), zoned_bytes("2147483648")},
      {"zoned, fewer digits", item(ITEM_CODE_ZONED, false, 4, 0, Bytes(4)), zoned_bytes("3648")},
      {"zoned with a fraction", item(ITEM_CODE_ZONED, false, 12, 2, Bytes(12)), zoned_bytes("214748364800")},
      {"packed", item(ITEM_CODE_PACKED, false, 11, 0, Bytes(6)), Bytes{0x02, 0x14, 0x74, 0x83, 0x64, 0x8F}},
      {"big-endian binary", item(ITEM_CODE_BINARY, false, 10, 0, Bytes(8)),
       Bytes{0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
      {"machine-order binary", item(ITEM_CODE_NATIVE_BINARY, false, 10, 0, Bytes(8)),
       Bytes{0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Variant lowest = typed(kVtI4);
    lowest.i4 = INT32_MIN;
    auto ref = c.target.ref();
    EXPECT_EQ(variant_to_item(&lowest, &ref), 0);
    EXPECT_EQ(c.target.bytes, c.stored);
  }
}

TEST(ItemConversionTest, FailuresLeaveItemAndVariantAlone) {
  // Nineteen digits are too many in either direction. The 0x11 bytes and the 99 are marks that
  // would show a partial write on either side.
  TestItem wide_binary = item(ITEM_CODE_NATIVE_BINARY, true, 19, 0, Bytes(8, 0x11));
  auto ref = wide_binary.ref();
  Variant v = typed(kVtI4);
  v.i4 = 99;
  EXPECT_EQ(item_to_variant(&ref, &v), kItemTooWide);
  EXPECT_EQ(variant_to_item(&v, &ref), kItemTooWide);
  EXPECT_EQ(v.i4, 99);
  EXPECT_EQ(wide_binary.bytes, Bytes(8, 0x11));

  // 'X' is 0x58, so its low half looks like the digit 8, but its zone is wrong for a middle
  // position. The item must be refused for integer and currency alike, leaving the 7 in place.
  TestItem garbage = item(ITEM_CODE_ZONED, true, 3, 0, {'1', 'X', '3'});
  ref = garbage.ref();
  EXPECT_EQ(item_to_variant(&ref, &v), kItemMismatch);
  Variant money = typed(kVtCy);
  money.cy = 7;
  EXPECT_EQ(item_to_variant(&ref, &money), kItemMismatch);
  EXPECT_EQ(money.cy, 7);

  Variant huge = typed(kVtDecimal);
  // All 96 bits set make 79228162514264337593543950335, the largest decimal magnitude. Its last
  // four digits are 0335, and the plus sign lands in the last zone.
  Decimal big{};
  big.low = ~uint64_t{0};
  big.high = 0xFFFFFFFF;
  set_decimal(huge, big);
  TestItem target = item(ITEM_CODE_ZONED, true, 4, 0, zoned_bytes("1234", '+'));
  ref = target.ref();
  EXPECT_EQ(variant_to_item(&huge, &ref), 0);  // 29 digits: the low-order four are kept
  EXPECT_EQ(target.bytes, zoned_bytes("0335", '+'));

  Variant text = typed(kVtBstr);
  EXPECT_EQ(variant_to_item(&text, &ref), kItemMismatch);
  // Asking for an empty variant succeeds without converting: the status is 0 and the type stays
  // empty.
  Variant empty = typed(kVtEmpty);
  EXPECT_EQ(item_to_variant(&ref, &empty), 0);
  EXPECT_EQ(empty.type, kVtEmpty);
}

}  // namespace
}  // namespace automation
