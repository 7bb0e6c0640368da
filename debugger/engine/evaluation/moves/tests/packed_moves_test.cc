// Packed decimal moves: the alignment to another picture with its signs
// and truncation warning, into zoned decimal in every sign form, into
// binaries and floats, and pictures beyond the alignment's limits.
#include <cstdint>
#include <string>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {


class PackedMovesTest : public MoveTest {
 protected:
  operand_rec* packed(const std::string& bytes, uint8_t digits, int8_t scale, uint8_t flags = kSigned) {
    return operand(desc(kCatPacked, static_cast<uint32_t>(bytes.size())), numeric(digits, scale, flags), hex(bytes));
  }
};

TEST_F(PackedMovesTest, PackedAlignsToAnotherPicture) {
  struct row {
    std::string source;
    uint8_t digits;
    int8_t scale;
    uint8_t flags;
    uint8_t to_digits;
    int8_t to_scale;
    uint8_t to_flags;
    std::string result;
    uint16_t warning;
  };
  const row rows[] = {
      {"\x12\x34\x5C", 5, 2, kSigned, 4, 1, kSigned, "\x01\x23\x4C", kValueTruncated},
      {"\x12\x34\x5C", 5, 2, kSigned, 3, 0, kSigned, "\x12\x3C", kValueTruncated},
      {"\x12\x34\x5C", 5, 2, kSigned, 7, 3, kSigned, std::string("\x01\x23\x45\x0C", 4), 0},
      {"\x12\x34\x0C", 5, 2, kSigned, 4, 1, kSigned, "\x01\x23\x4C", 0},
      {"\x12\x3B", 3, 0, kSigned, 3, 0, kSigned, "\x12\x3D", 0},
      {"\x12\x3D", 3, 0, kSigned, 3, 0, 0, "\x12\x3F", 0},
      {"\x12\x3F", 3, 0, 0, 3, 0, kSigned, "\x12\x3C", 0},
      {"\x12\x3C", 3, 0, kSigned, 2, 0, kSigned, "\x02\x3C", kValueTruncated},
      {"\x99\x9F", 3, 0, 0, 5, -2, 0, std::string("\x00\x00\x9F", 3), kValueTruncated},
      {"\x05\x0C", 2, 2, kSigned, 1, 1, kSigned, "\x5C", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.result);
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatPacked, 0), numeric(r.to_digits, r.to_scale, r.to_flags));
                ASSERT_EQ(cnv_packed_to_packed(packed(r.source, r.digits, r.scale, r.flags), target, &slot), 0);
                EXPECT_EQ(data_of<value_bytes>(target), r.result);
                EXPECT_EQ(message_number(slot), r.warning);
              }),
              0);
  }
}

TEST_F(PackedMovesTest, TheKeepSignOptionOfTheScopeListKeepsTheSourcesSignHalfByte) {
  scope_list scopes{};
  scopes.level_count = 1;
  struct row {
    uint8_t header;
    std::string source;
    uint8_t flags;
    std::string result;
  } rows[] = {
      {0x02, "\x12\x3B", kSigned, "\x12\x3B"},  // kept as it stands
      {0x02, "\x12\x3A", kSigned, "\x12\x3A"},
      {0x02, "\x12\x3F", 0, "\x12\x3C"},        // an unsigned source gives 0xC
      {0x00, "\x12\x3B", kSigned, "\x12\x3D"},  // off: normalised
      {0xFD, "\x12\x3A", kSigned, "\x12\x3C"},
  };
  for (const row& r : rows) {
    scopes.header[1] = r.header;
    ses_operand().scopes = &scopes;
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatPacked, 0), numeric(3, 0, kSigned));
                ASSERT_EQ(cnv_packed_to_packed(packed(r.source, 3, 0, r.flags), target, &slot), 0);
                EXPECT_EQ(data_of<value_bytes>(target), r.result) << int{r.header};
              }),
              0);
  }
  ses_operand().scopes = nullptr;
}

TEST_F(PackedMovesTest, PicturesBeyondTheLimitsAreRefusedWith4623) {
  struct row {
    uint8_t digits;
    int8_t scale;
    uint8_t to_digits;
    int8_t to_scale;
  };
  // 18 integer and 18 fraction digits at most; 10 bytes at most.
  const row rows[] = {{20, 0, 5, 0}, {5, 0, 20, 0}, {19, 0, 5, 0}, {5, 0, 19, 0}, {18, -1, 5, 0},
                      {5, 0, 19, 19}, {5, 0, 1, -18}, {3, 0, 18, 0}, {3, 0, 18, 18}, {3, 0, 19, 1}};
  for (const row& r : rows) {
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatPacked, 0), numeric(r.to_digits, r.to_scale, kSigned));
                const bool within = r.digits == 3;
                EXPECT_EQ(cnv_packed_to_packed(packed(std::string(10, '\0'), r.digits, r.scale), target, &slot),
                          within ? 0 : kMoveRefused);
                EXPECT_EQ(message_number(slot), within ? 0 : kPictureBeyondLimits);
                if (!within) {
                  EXPECT_EQ(target->payload, nullptr);
                }
              }),
              0);
  }
}

TEST_F(PackedMovesTest, PackedIntoZonedTakesTheTargetsSignForm) {
  struct row {
    bool ebcdic;
    std::string source;
    uint8_t to_digits;
    uint8_t to_flags;
    std::string zoned;
    uint8_t sign_flags;
  };
  const row rows[] = {
      {false, "\x12\x3D", 4, kSigned, "012\x53", 1},
      {false, "\x12\x3D", 4, kSigned | kLeading | kSeparate, "-0123", 1},
      {false, "\x12\x3D", 4, kSigned | kSeparate, "0123-", 1},
      {false, "\x12\x3C", 4, kSigned | kLeading, "\x40" "123", 0},
      {false, "\x12\x3D", 3, 0, "123", 2},
      {false, std::string("\x00\x0D", 2), 2, kSigned, "0\x50", 1},
      {true, "\x12\x3D", 4, kSigned, "\xF0\xF1\xF2\xD3", 1},
      {true, "\x12\x3C", 3, kSigned | kSeparate | kLeading, "\x4E\xF1\xF2\xF3", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.zoned);
    ses_operand().ebcdic_switch = r.ebcdic ? 1 : 0;
    EXPECT_EQ(call([&] {
                operand_rec* target = operand(desc(kCatZoned, 0), numeric(r.to_digits, 0, r.to_flags));
                ASSERT_EQ(cnv_packed_to_zoned(packed(r.source, 3, 0), target, nullptr), 0);
                EXPECT_EQ(data_of<value_digits>(target), r.zoned);
                const auto* result = static_cast<value_digits*>(target->payload);
                EXPECT_EQ(result->form_flags, r.sign_flags);
                EXPECT_EQ(result->code_set, r.ebcdic ? 1 : 0);
              }),
              0);
  }
}

TEST_F(PackedMovesTest, PackedIntoBinariesAndFloats) {
  EXPECT_EQ(call([&] {
              struct row {
                std::string source;
                uint8_t digits;
                uint8_t to_digits;
                uint8_t to_flags;
                int64_t value;
                uint16_t warning;
              };
              const row bin4[] = {
                  {"\x99\x9F", 3, 3, 0, 999, 0},
                  {"\x12\x34\x5D", 5, 9, kSigned, -12345, 0},
                  {"\x12\x34\x5D", 5, 3, kSigned, -345, kValueTruncated},
                  {std::string("\x02\x14\x74\x83\x64\x9D", 6), 10, 10, kSigned,
                   static_cast<int32_t>(static_cast<uint32_t>(-2147483649LL)), kValueTruncated},
                  {std::string("\x02\x14\x74\x83\x64\x8D", 6), 10, 10, kSigned, INT32_MIN, 0},
                  {"\x12\x35", 3, 4, kSigned, 123, 0},  // the alignment makes sign 0x5 positive
              };
              for (const row& r : bin4) {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc('7', 4), numeric(r.to_digits, 0, r.to_flags));
                ASSERT_EQ(cnv_packed_to_bin4(packed(r.source, r.digits, 0), target, &slot), 0);
                EXPECT_EQ(static_cast<value_int32*>(target->payload)->value, r.value) << r.value;
                EXPECT_EQ(message_number(slot), r.warning) << r.value;
              }
              const row bin8[] = {
                  {std::string("\x09\x99\x99\x99\x99\x99\x99\x99\x99\x9C", 10), 18, 18, kSigned,
                   999999999999999999, 0},
                  {std::string("\x01\x23\x45\x67\x89\x01\x23\x45\x67\x8D", 10), 18, 17, kSigned,
                   -23456789012345678, kValueTruncated},
                  {"\x12\x3D", 3, 12, 0, 123, 0},
              };
              for (const row& r : bin8) {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc('8', 8), numeric(r.to_digits, 0, r.to_flags));
                ASSERT_EQ(cnv_packed_to_bin8(packed(r.source, r.digits, 0), target, &slot), 0);
                EXPECT_EQ(static_cast<value_int64*>(target->payload)->value, r.value) << r.value;
                EXPECT_EQ(message_number(slot), r.warning);
              }
              operand_rec* target = operand(desc(kCatDouble, 8));
              ASSERT_EQ(cnv_packed_to_double(packed("\x01\x5C", 2, 1), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, 1.5);
              ASSERT_EQ(cnv_packed_to_double(packed("\x12\x3B", 3, -2), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, -12300.0);
              target = operand(desc(kCatSingle, 4));
              ASSERT_EQ(cnv_packed_to_single(packed("\x12\x34\x5D", 5, 3), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, static_cast<float>(-12.345));
              msg_rec* slot = nullptr;
              EXPECT_EQ(cnv_packed_to_single(packed("\x12", 5, 0), target, &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
            }),
            0);
  EXPECT_EQ(call([&] {
              // Zoned strings: the low halves are the digits, the last zone the sign.
              struct row {
                std::string zoned;
                int16_t scale;
                double value;
              };
              const row rows[] = {{"0123", 1, 12.3}, {"012\x53", 2, -1.23}, {"\xF1\xF2\xD3", 0, -123},
                                  {"\xF1\xF2\xB3", -2, -12300}, {"99\x49", 0, 999}, {"", 0, 0}};
              for (const row& r : rows) {
                double twice = 7;
                float single = 7;
                const auto* digits = reinterpret_cast<const uint8_t*>(r.zoned.data());
                const auto count = static_cast<uint8_t>(r.zoned.size());
                EXPECT_EQ(cnv_digits_to_float({digits, r.scale, count, &twice, 8}), 0);
                EXPECT_EQ(cnv_digits_to_float({digits, r.scale, count, &single, 4}), 0);
                EXPECT_EQ(twice, r.value) << r.zoned;
                EXPECT_EQ(single, static_cast<float>(r.value)) << r.zoned;
              }
            }),
            0);
  EXPECT_EQ(call([&] {
              cnv_packed_to_bin4(packed("\x1C", 1, 0), operand(desc('7', 4), numeric(11, 0, kSigned)), nullptr);
            }),
            -1);
}

}  // namespace
}  // namespace debugengine::testing
