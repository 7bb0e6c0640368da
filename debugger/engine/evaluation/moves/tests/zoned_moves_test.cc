// Zoned decimal alignment: the source's sign found in its zones or
// separate characters, digits lined up at the decimal point, the target's
// sign form, lost digits, pictures beyond the limits; zoned values into
// floats and, met as unsigned digits, into text.
#include <cstdint>
#include <string>

#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

// Bits of a picture's flags_1 as mov_zoned_result tests them; the leading and separate bits change
// the characters only when the signed bit is set too.
enum : uint8_t { kZonedSigned = 0x04, kZonedLeading = 0x08, kZonedSeparate = 0x10 };

class ZonedMovesTest : public MoveTest {
 protected:
  // A zoned value made in the session's code, as the engine's are.
  operand_rec* zoned(const std::string& text, uint16_t scale, uint8_t flags = kZonedSigned) {
    auto* made = value<value_digits>(kValueZoned, text);
    made->scale = scale;
    // The alignment reads a sign by the value's own code set, so ebcdic_switch has to be set
    // before this helper runs, or the zones would be judged in the other code.
    made->code_set = static_cast<uint8_t>(ses_operand().ebcdic_switch != 0 ? 1 : 0);
    // The digit count given here takes in a separate sign character. That does no harm to the
    // alignment, which counts the payload's characters and does not consult the source's picture.
    return operand(desc(kCatZoned, static_cast<uint32_t>(text.size())),
                   numeric(static_cast<uint8_t>(text.size()), static_cast<int8_t>(scale), flags), made);
  }
};

TEST_F(ZonedMovesTest, ZonedAlignsToAnotherPictureAndSignForm) {
  struct row {
    bool ebcdic;
    std::string source;
    uint16_t scale;
    uint8_t digits;
    int8_t to_scale;
    uint8_t to_flags;
    std::string result;
    uint8_t sign;
    uint16_t warning;
  };
  // Row four traced: the digits of "123+" lie at places 15 to 17, the target's window is 18 + 1 -
  // 4 = 15 up to 18, so 1230 comes out with the plus behind it. "12300" at scale 2 loses only
  // zeros and gives no warning, while "12345" loses 4 and 5 and does.
  const row rows[] = {
      {false, "12\x53", 0, 4, 0, kZonedSigned, "012\x53", 1, 0},
      {false, "12\x53", 0, 4, 0, kZonedSigned | kZonedLeading | kZonedSeparate, "-0123", 1, 0},
      {false, "-123", 0, 3, 0, kZonedSigned, "12\x53", 1, 0},
      {false, "123+", 0, 4, 1, kZonedSigned | kZonedSeparate, "1230+", 0, 0},
      {false, "\x51" "23", 0, 3, 0, kZonedSigned, "12\x53", 1, 0},  // sign in the first zone
      {false, "12345", 2, 3, 0, kZonedSigned, "12\x43", 0, kValueTruncated},
      {false, "12300", 2, 3, 0, 0, "123", 2, 0},
      {false, "98765", 0, 3, 0, 0, "765", 2, kValueTruncated},
      {false, "1", 0, 3, 2, kZonedSigned | kZonedLeading, "\x41" "00", 0, 0},
      {false, "15", 0xFFFF, 2, -1, 0, "15", 2, 0},  // scale -1 on both sides: 150
      {false, "1", 0, 1, -1, 0, "0", 2, kValueTruncated},
      {true, "\xF1\xF2\xD3", 0, 4, 0, kZonedSigned, "\xF0\xF1\xF2\xD3", 1, 0},
      {true, "\x60\xF1\xF2\xF3", 0, 3, 0, kZonedSigned | kZonedSeparate, "\xF1\xF2\xF3\x60", 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.source);
    // Set before the move because both the source's code set and the result's zones and sign
    // characters follow it.
    ses_operand().ebcdic_switch = r.ebcdic ? 1 : 0;
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatZoned, 0), numeric(r.digits, r.to_scale, r.to_flags));
                // Lost digits are a warning and not a failure: the status stays 0 and only the
                // message in the slot tells. A failed ASSERT leaves the lambda alone, so the later
                // rows still run.
                ASSERT_EQ(cnv_zoned_to_zoned(zoned(r.source, r.scale), target, &slot), 0);
                EXPECT_EQ(data_of<value_digits>(target), r.result);
                const auto* result = static_cast<value_digits*>(target->payload);
                // 0 is positive, 1 negative and 2 an unsigned picture, whatever sign the source
                // had.
                EXPECT_EQ(result->form_flags, r.sign);
                // Scales are stored as 16-bit two's complement, so a target scale of -1 is
                // expected back as 0xFFFF.
                EXPECT_EQ(result->scale, static_cast<uint16_t>(r.to_scale));
                EXPECT_EQ(message_number(slot), r.warning);
              }),
              0);
  }
}

TEST_F(ZonedMovesTest, PicturesBeyondTheAlignmentAreRefused) {
  struct row {
    std::string source;
    uint16_t scale;
    uint8_t digits;
    int8_t scale_to;
  };
  // In order: 19 digits would start at place 18 - 19 = -1; scale 19 puts the digit at place 36,
  // one past the last; 19 target digits start the window at -1; with scale 19 as well it starts at
  // 18 and needs 37 places; scale -18 starts it at -1; 0xFFEC is scale -20, which starts the
  // source at -3.
  const row rows[] = {{std::string(19, '1'), 0, 3, 0}, {"1", 19, 3, 0}, {"1", 0, 19, 0},
                      {"1", 0, 19, 19}, {"1", 0, 1, -18}, {"1", 0xFFEC, 1, 0}};
  for (const row& r : rows) {
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(kCatZoned, 0), numeric(r.digits, r.scale_to, kZonedSigned));
                EXPECT_EQ(cnv_zoned_to_zoned(zoned(r.source, r.scale), target, &slot), kMoveRefused);
                EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
                // The limits are checked before a result is made, so a refused move leaves the
                // target without a payload.
                EXPECT_EQ(target->payload, nullptr);
              }),
              0);
  }
}

TEST_F(ZonedMovesTest, ZonedIntoFloatsAndAsUnsignedDigitsIntoText) {
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatDouble, 8));
              ASSERT_EQ(cnv_zoned_to_double(zoned("15", 1), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, 1.5);
              ASSERT_EQ(cnv_zoned_to_double(zoned("-1234", 2), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, -12.34);
              target = operand(desc(kCatSingle, 4));
              // 0x55 is the digit 5 in the negative zone, so the value is -125.
              ASSERT_EQ(cnv_zoned_to_single(zoned("12\x55", 0), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_float*>(target->payload)->value, -125.0f);
              msg_rec* slot = nullptr;
              // Scale 40 would put the single digit at place 18 - (1 - 40) = 57, beyond the 36
              // places.
              EXPECT_EQ(cnv_zoned_to_single(zoned("1", 40), target, &slot), kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);

              // Met as unsigned digits (the evaluator's option): the sign
              // goes, separate or embedded; otherwise the stored characters.
              operand_rec* text = operand(desc(kCatAlnum, 6));
              operand_rec* source = zoned("12\x53", 0);
              source->numeric->flags_2 = 0x01;
              ASSERT_EQ(cnv_zoned_to_chars(source, text, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(text), "123   ");
              source = zoned("-123", 0, kZonedSigned | kZonedLeading | kZonedSeparate);
              source->numeric->flags_2 = 0x01;
              ASSERT_EQ(cnv_zoned_to_chars(source, text, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(text), "123   ");
              // The same source again with the option off, which shows that the earlier move did
              // not change the stored characters.
              source->numeric->flags_2 = 0;
              ASSERT_EQ(cnv_zoned_to_chars(source, text, nullptr), 0);
              EXPECT_EQ(data_of<value_text>(text), "-123  ");
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
