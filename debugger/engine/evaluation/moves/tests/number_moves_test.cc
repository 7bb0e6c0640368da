// Binaries and numeric texts into numeric items, and zoned decimal into
// packed: the packed and zoned intermediates, their digits and signs, the
// truncation warning and the limits.
#include <cstdint>
#include <string>

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/tests/move_fixture.h"

namespace debugengine::testing {
namespace {

constexpr uint8_t kNumberSigned = 0x04;

class NumberMovesTest : public MoveTest {
 protected:
  operand_rec* bin4(int32_t value, uint8_t digits, int8_t scale = 0, uint8_t flags = kNumberSigned) {
    auto* made = record<value_int32>();
    made->kind = kValueInt32;
    made->value = value;
    return operand(desc('7', 4), numeric(digits, scale, flags), made);
  }
  operand_rec* bin8(int64_t value, uint8_t digits, uint8_t category = '8') {
    auto* made = record<value_int64>();
    made->kind = kValueInt64;
    made->value = value;
    return operand(desc(category, 8), numeric(digits, 0, kNumberSigned), made);
  }
  operand_rec* text(const std::string& chars, uint16_t all = 0) {
    return operand(desc(kCatAlnum, static_cast<uint32_t>(chars.size())), nullptr,
                   value<value_text>(kValueText, chars, all));
  }
  operand_rec* packed_target(uint8_t digits, int8_t scale = 0, uint8_t flags = kNumberSigned) {
    return operand(desc(kCatPacked, digits / 2u + 1), numeric(digits, scale, flags));
  }
};

TEST_F(NumberMovesTest, BinariesIntoPackedThroughTheirDigits) {
  EXPECT_EQ(call([&] {
              struct bin_row {
                operand_rec* source;
                operand_rec* target;
                std::string packed;
                uint16_t warning;
              };
              const bin_row rows[] = {
                  {bin4(-5, 3), packed_target(3), std::string("\x00\x5D", 2), 0},
                  {bin4(12345, 3), packed_target(5), std::string("\x00\x34\x5C", 3), 0},  // 12 gone with the source digits
                  {bin4(12345, 5), packed_target(3), "\x34\x5C", kValueTruncated},
                  {bin4(-12345, 5, 2), packed_target(4, 1), "\x01\x23\x4D", kValueTruncated},
                  {bin4(7, 1, 0, 0), packed_target(2), std::string("\x00\x7C", 2), 0},
                  {bin4(INT32_MIN, 10), packed_target(10), std::string("\x02\x14\x74\x83\x64\x8D", 6), 0},
                  {bin8(INT64_MIN, 18), packed_target(18), std::string("\x02\x23\x37\x20\x36\x85\x47\x75\x80\x8D", 10),
                   0},
                  {bin8(-42, 4, 7), packed_target(3), "\x04\x2C", 0},  // category 7: unsigned intermediate
                  {bin8(123456789012345678, 18), packed_target(18, 0, 0),
                   std::string("\x01\x23\x45\x67\x89\x01\x23\x45\x67\x8F", 10), 0},
              };
              for (const bin_row& r : rows) {
                msg_rec* slot = nullptr;
                const bool eight = r.source->desc->length == 8;
                ASSERT_EQ(eight ? cnv_bin8_to_packed(r.source, r.target, &slot)
                                : cnv_bin4_to_packed(r.source, r.target, &slot),
                          0);
                EXPECT_EQ(data_of<value_bytes>(r.target), r.packed);
                EXPECT_EQ(message_number(slot), r.warning);
              }
              msg_rec* slot = nullptr;
              EXPECT_EQ(cnv_bin4_to_packed(bin4(1, 20), packed_target(3), &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
            }),
            0);
}

TEST_F(NumberMovesTest, BinariesIntoFloatsWithTheirScale) {
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatDouble, 8));
              ASSERT_EQ(cnv_bin4_to_double(bin4(-15, 2, 1), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, -1.5);
              ASSERT_EQ(cnv_bin8_to_double(bin8(INT64_MIN, 19), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, -9223372036854775808.0);
              ASSERT_EQ(cnv_bin4_to_double(bin4(12, 2, -3), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, 12000.0);
              target = operand(desc(kCatSingle, 4));
              ASSERT_EQ(cnv_bin8_to_single(bin8(16777217, 9), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, 16777216.0f);
              ASSERT_EQ(cnv_bin4_to_single(bin4(INT32_MIN, 10), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, -2147483648.0f);
              msg_rec* slot = nullptr;
              EXPECT_EQ(cnv_bin4_to_single(bin4(1, 2, 19), target, &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
            }),
            0);
}

TEST_F(NumberMovesTest, TextsIntoNumbersAreTheirIntegerDigits) {
  EXPECT_EQ(call([&] {
              struct text_row {
                operand_rec* source;
                operand_rec* target;
                std::string packed;
                uint16_t warning;
              };
              const text_row rows[] = {
                  {text("123"), packed_target(5, 2), "\x12\x30\x0C", 0},
                  {text("12", 1), packed_target(5, 0), "\x21\x21\x2C", 0},
                  {text("12", 1), packed_target(4, 0, 0), "\x01\x21\x2F", 0},
                  {text("1234567"), packed_target(3, 0), "\x56\x7C", kValueTruncated},
                  {text("12"), packed_target(5, 0), std::string("\x00\x01\x2C", 3), 0},
                  {text("ABC"), packed_target(3, 0), "\x12\x3C", 0},
                  {text("1", 1), packed_target(2, 2), std::string("\x00\x0C", 2), kValueTruncated},
              };
              for (const text_row& r : rows) {
                msg_rec* slot = nullptr;
                ASSERT_EQ(cnv_chars_to_packed(r.source, r.target, &slot), 0);
                EXPECT_EQ(data_of<value_bytes>(r.target), r.packed);
                EXPECT_EQ(message_number(slot), r.warning);
              }
              msg_rec* slot = nullptr;
              operand_rec* target = operand(desc('7', 4), numeric(4, 0, kNumberSigned));
              ASSERT_EQ(cnv_chars_to_bin4(text("123456"), target, &slot), 0);
              EXPECT_EQ(static_cast<value_int32*>(target->payload)->value, 3456);
              EXPECT_EQ(message_number(slot), kValueTruncated);
              target = operand(desc('8', 8), numeric(18, 0, kNumberSigned));
              ASSERT_EQ(cnv_chars_to_bin8(text("987654321012345678"), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_int64*>(target->payload)->value, 987654321012345678);
              slot = nullptr;
              EXPECT_EQ(cnv_chars_to_packed(text("1"), packed_target(20, 0), &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
              // A refusal after a step that warned leaves the refusal.
              slot = nullptr;
              operand_rec* wide = operand(desc(kCatZoned, 19), numeric(19, 0, kNumberSigned));
              EXPECT_EQ(cnv_chars_to_zoned(text(std::string(20, '1')), wide, &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
            }),
            0);
}

TEST_F(NumberMovesTest, TextsAndZonedIntoZonedAndPacked) {
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatZoned, 5), numeric(5, 0, 0));
              ASSERT_EQ(cnv_chars_to_zoned(text("12", 1), target, nullptr), 0);
              EXPECT_EQ(data_of<value_digits>(target), "21212");
              target = operand(desc(kCatZoned, 3), numeric(3, 0, kNumberSigned));
              msg_rec* slot = nullptr;
              ASSERT_EQ(cnv_chars_to_zoned(text("98765"), target, &slot), 0);
              EXPECT_EQ(data_of<value_digits>(target), "76\x45");
              EXPECT_EQ(message_number(slot), kValueTruncated);

              struct zoned_row {
                std::string zoned;
                uint16_t scale;
                uint8_t digits;
                int8_t to_scale;
                uint8_t flags;
                std::string packed;
                uint16_t warning;
              };
              const zoned_row rows[] = {
                  {"12345", 2, 3, 0, kNumberSigned, "\x12\x3C", kValueTruncated},
                  {"12300", 2, 3, 0, kNumberSigned, "\x12\x3C", 0},
                  {"12\x53", 0, 4, 0, kNumberSigned, std::string("\x00\x12\x3D", 3), 0},
                  {"-123", 0, 3, 0, 0, "\x12\x3F", 0},
                  {"\x51" "23", 0, 3, 1, kNumberSigned, std::string("\x23\x0D", 2), kValueTruncated},
              };
              for (const zoned_row& r : rows) {
                auto* zoned = value<value_digits>(kValueZoned, r.zoned);
                zoned->scale = r.scale;
                operand_rec* source = operand(desc(kCatZoned, static_cast<uint32_t>(r.zoned.size())), nullptr, zoned);
                operand_rec* packed = packed_target(r.digits, r.to_scale, r.flags);
                slot = nullptr;
                ASSERT_EQ(cnv_zoned_to_packed(source, packed, &slot), 0);
                EXPECT_EQ(data_of<value_bytes>(packed), r.packed) << r.zoned;
                EXPECT_EQ(message_number(slot), r.warning) << r.zoned;
              }
            }),
            0);
}

TEST_F(NumberMovesTest, BitDigitsBetweenTextsAndBitItemsAndTextsIntoFloats) {
  EXPECT_EQ(call([&] {
              auto digits = [&](const std::string& chars, uint16_t all = 0) {
                return operand(desc(kCatBitDigits, static_cast<uint32_t>(chars.size())), nullptr,
                               value<value_digits>(kValueBoolean, chars, all));
              };
              operand_rec* target = operand(desc(kCatBitDigits, 5));
              ASSERT_EQ(cnv_chars_to_bitdigits(text("101"), target, nullptr), 0);
              EXPECT_EQ(data_of<value_digits>(target), "10100");
              ASSERT_EQ(cnv_chars_to_bitdigits(text("10", 1), target, nullptr), 0);
              EXPECT_EQ(data_of<value_digits>(target), "10101");
              target = operand(desc(kCatAlnum, 5), numeric(0, 0, 0x20));
              ASSERT_EQ(cnv_bitdigits_to_chars(digits("101"), target, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(target), "  101");
              struct bits_row {
                std::string digits;
                uint16_t all;
                uint32_t bits;
                std::string stored;
              };
              const bits_row rows[] = {{"1011", 0, 12, std::string("\xB0\x00", 2)},
                                       {"10", 1, 10, "\xAA\x80"},
                                       {"111111111", 0, 8, "\xFF"},
                                       {"", 0, 3, std::string(1, '\0')}};
              for (const bits_row& r : rows) {
                target = operand(desc(kCatBit, r.bits));
                ASSERT_EQ(cnv_bitdigits_to_bits(digits(r.digits, r.all), target, nullptr), 0);
                EXPECT_EQ(data_of<value_bytes>(target), r.stored) << r.digits;
              }
              target = operand(desc(kCatDouble, 8));
              ASSERT_EQ(cnv_chars_to_double(text("1234"), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, 1234.0);
              const double stored = -0.25;
              operand_rec* group = operand(desc(kCatGroup, 8), nullptr,
                                           value<value_bytes>(kValueBytes, std::string(reinterpret_cast<const char*>(&stored), 8)));
              ASSERT_EQ(cnv_chars_to_double(group, target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, -0.25);
              target = operand(desc(kCatSingle, 4));
              msg_rec* slot = nullptr;
              ASSERT_EQ(cnv_chars_to_single(text(std::string(20, '7')), target, &slot), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, 777777777777777777.0f);
              EXPECT_EQ(message_number(slot), kValueTruncated);
            }),
            0);
}

TEST_F(NumberMovesTest, BinariesIntoBinariesTakeTheTargetsDigits) {
  EXPECT_EQ(call([&] {
              struct row {
                operand_rec* source;
                uint8_t target_category;
                uint8_t digits;
                uint8_t flags;
                int64_t value;
                uint16_t warning;
              };
              const row rows[] = {
                  {bin4(12345, 5), '7', 3, kNumberSigned, 345, kValueTruncated},
                  {bin4(-7, 1), '8', 18, kNumberSigned, -7, 0},
                  {bin4(-7, 1), '7', 4, 0, 7, 0},
                  {bin8(123456789012, 12), '7', 9, kNumberSigned, 456789012, kValueTruncated},
                  {bin8(INT64_MIN, 18), '8', 18, kNumberSigned, -223372036854775808, 0},
                  {bin8(-5000000000, 10), '7', 10, kNumberSigned, static_cast<int32_t>(static_cast<uint32_t>(-5000000000LL)),
                   kValueTruncated},
              };
              for (const row& r : rows) {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(r.target_category, r.target_category == '8' ? 8 : 4),
                                              numeric(r.digits, 0, r.flags));
                const bool from_eight = r.source->desc->length == 8;
                const bool to_eight = r.target_category == '8';
                const move_routine move = from_eight ? (to_eight ? cnv_bin8_to_bin8 : cnv_bin8_to_bin4)
                                                     : (to_eight ? cnv_bin4_to_bin8 : cnv_bin4_to_bin4);
                ASSERT_EQ(move(r.source, target, &slot), 0);
                const int64_t value = to_eight ? static_cast<value_int64*>(target->payload)->value
                                               : static_cast<value_int32*>(target->payload)->value;
                EXPECT_EQ(value, r.value);
                EXPECT_EQ(message_number(slot), r.warning) << r.value;
              }
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
