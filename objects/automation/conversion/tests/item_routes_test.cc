// Decimal and currency variants computed directly give what the text route
// gives (the item's text form and the variant type change), for items of
// every kind and shape and variants of every scale.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "objects/automation/conversion/decimal_forms.h"
#include "objects/automation/conversion/item_conversion.h"
#include "objects/automation/conversion/tests/decimal_items.h"

namespace automation {
namespace {

using namespace platform::com;

// random_item draws with rng() % 4, so that divisor has to follow the length of this array.
constexpr uint8_t kCodes[] = {ITEM_CODE_ZONED, ITEM_CODE_PACKED, ITEM_CODE_BINARY, ITEM_CODE_NATIVE_BINARY};

// Both binary codes give the same kind, because a kind does not tell byte orders apart. That does
// no harm here: random_item uses the kind of a binary item only for its size and then overwrites
// the bytes.
uint32_t kind_of(uint8_t code, bool is_signed) {
  if (code == ITEM_CODE_ZONED) return is_signed ? kZonedSigned : kZonedUnsigned;
  if (code == ITEM_CODE_PACKED) return is_signed ? kPackedSigned : kPackedUnsigned;
  return is_signed ? kBinarySigned : kBinaryUnsigned;
}

struct RandomItem {
  ITEM_ATTRIBUTE attribute{};
  test::Bytes bytes;
};

// Builds a signed item two times in three, with 1 to 18 digits and a scale from 0 to the digit
// count. The value can have more digits than the item, so fitting it is left to test::encoded.
RandomItem random_item(std::mt19937_64& rng) {
  RandomItem item;
  uint8_t code = kCodes[rng() % 4];
  bool is_signed = rng() % 3 != 0;
  uint32_t digits = 1 + rng() % 18;
  item.attribute.code = code;
  item.attribute.sign_flags = is_signed ? ITEM_SIGNED : 0;
  item.attribute.digits = static_cast<uint8_t>(digits);
  item.attribute.scale = static_cast<int16_t>(rng() % (digits + 1));
  uint32_t kind = kind_of(code, is_signed);
  long long value = static_cast<long long>(rng() % 1000000000000000000ULL) * (rng() % 2 ? -1 : 1);
  item.bytes = test::encoded(kind, digits, value);
  if (rng() % 10 == 0) item.bytes.back() ^= 0x70;  // a sign the direct path leaves to the text route
  if (code == ITEM_CODE_BINARY || code == ITEM_CODE_NATIVE_BINARY) {
    // Any bit pattern is a binary number, so random bytes also give values above the declared
    // digits, such as 30000 in a 4-digit item of two bytes. The length set by test::encoded stays.
    for (auto& byte : item.bytes) byte = static_cast<uint8_t>(rng());
  }
  item.attribute.length = static_cast<uint32_t>(item.bytes.size());
  return item;
}

TEST(ItemRoutesTest, ItemsIntoDecimalAndCurrency) {
  std::mt19937_64 rng(91);
  for (int round = 0; round < 20000; ++round) {
    RandomItem item = random_item(rng);
    OLE_ITEM_REF ref{&item.attribute, item.bytes.data(), 0};
    for (uint16_t type : {kVtDecimal, kVtCy}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " type " << type);
      Variant direct, text;
      // Both variants begin with the same odd bytes, because the comparison below covers the whole
      // structure. Fields that a route leaves alone, or should clear, count as much as the value,
      // and after a failure both must still match.
      std::memset(&direct, 0xAB, sizeof direct);
      std::memcpy(&text, &direct, sizeof text);
      direct.type = text.type = type;
      int16_t a = item_to_variant(&ref, &direct), b = item_to_variant_through_text(&ref, &text);
      EXPECT_EQ(a, b);
      EXPECT_EQ(std::memcmp(&direct, &text, sizeof direct), 0);
    }
  }
}

TEST(ItemRoutesTest, DecimalAndCurrencyIntoItems) {
  std::mt19937_64 rng(92);
  for (int round = 0; round < 20000; ++round) {
    RandomItem item = random_item(rng);
    Variant value;
    variant_init(value);
    if (rng() % 2) {
      Decimal decimal{};
      decimal.scale = static_cast<uint8_t>(rng() % 30);  // 29 is no decimal
      decimal.sign = rng() % 2 ? kDecimalNegative : 0;
      // The shift by 0 to 63 bits spreads the magnitudes, so small numbers come up as often as
      // those near 64 bits. Without it nearly all values would have 19 or 20 digits.
      decimal.low = rng() >> (rng() % 64);
      decimal.high = rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : 0;
      set_decimal(value, decimal);
    } else {
      value.type = kVtCy;
      // The cast comes before the shift, so negative amounts keep their sign while they shrink,
      // down to -1 at a shift of 63.
      value.cy = static_cast<int64_t>(rng()) >> (rng() % 64);
    }
    // Both copies start from the item's own bytes, so a store that fails or leaves part of the
    // item alone must do so alike on both routes.
    test::Bytes direct = item.bytes, text = item.bytes;
    OLE_ITEM_REF direct_ref{&item.attribute, direct.data(), 0}, text_ref{&item.attribute, text.data(), 0};
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_EQ(variant_to_item(&value, &direct_ref), variant_to_item_through_text(&value, &text_ref));
    EXPECT_EQ(direct, text);
  }
}

}  // namespace
}  // namespace automation
