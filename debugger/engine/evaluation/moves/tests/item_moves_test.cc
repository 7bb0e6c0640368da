// Items of a stopped debuggee moved by the dispatcher: fetched first,
// converted, and stored back with every byte read through /proc/PID/mem;
// and whatever bytes a debuggee holds, fetched in every category and
// moved into every kind of target, give a value or a warning.
#include <random>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/tests/item_storage_fixture.h"

namespace debugengine::testing {
namespace {

// Puts bytes into the debuggee's memory, describes them by address and lets cnv_move_value fetch
// and convert them into a target operand. The first test then writes the result back with
// nam_store_item and reads the memory again, so it covers the whole way out and in. The second
// crosses 24 kinds of source with 15 kinds of target over random bytes and checks only how each
// move ends. Operands and pictures live in the fixture, since the records point to one another.
class ItemMovesTest : public ItemStorageTest {
 protected:
  num_attr* picture(uint8_t digits, int8_t scale = 0, uint8_t flags_1 = 0x04) {
    num_attr& n = pictures_.emplace_back();
    n = {kNumAttrRecord, digits, scale, flags_1, 0};
    return &n;
  }
  // The payload is only a reference to debuggee memory, so a move has to fetch the bytes before it
  // can convert them.
  operand_rec* item(uint8_t category, uint32_t length, num_attr* numeric, uint64_t address) {
    operand_rec& o = operands_.emplace_back();
    o = {kOperandRecord, kOperandDataRef, desc(category, length), numeric, ref(address), 0, 0, nullptr};
    return &o;
  }
  // Starts without a payload; a successful move supplies it, and only then can it be stored.
  operand_rec* target(uint8_t category, uint32_t length, num_attr* numeric) {
    operand_rec& o = operands_.emplace_back();
    o = {kOperandRecord, kOperandValue, desc(category, length), numeric, nullptr, 0, 0, nullptr};
    return &o;
  }
  // Deques, because emplace_back leaves existing elements in place. The helpers hand out pointers
  // to them, which a growing vector would invalidate.
  std::deque<num_attr> pictures_;
  std::deque<operand_rec> operands_;
};

TEST_F(ItemMovesTest, AnItemIsFetchedMovedAndStoredInTheTargetsByteOrder) {
  // 0xFFFFFE is -2 in 3 bytes and must be sign-extended to 8. Native 0x10 0x27 is 10000, which
  // big-endian in 5 bytes ends in 0x27 0x10. Packed 0x12 0x3D is -123, whose zoned form has the
  // minus in the last byte, 0x53.
  struct row {
    const char* what;
    uint8_t from;
    uint32_t from_length;
    bytes stored;
    uint8_t to;
    uint32_t to_length;
    uint8_t digits;
    bytes written;
  } rows[] = {
      {"big-endian 2 bytes into native 4", '+', 2, {0x01, 0x02}, '7', 4, 9, {0x02, 0x01, 0, 0}},
      {"native 4 bytes into big-endian 4", '7', 4, {0x02, 0x01, 0, 0}, ',', 4, 9, {0, 0, 0x01, 0x02}},
      {"big-endian 3 bytes, negative, into native 8", 'B', 3, {0xFF, 0xFF, 0xFE}, '8', 8, 18,
       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"native 2 bytes into big-endian 5", '6', 2, {0x10, 0x27}, 'H', 5, 10, {0, 0, 0, 0x27, 0x10}},
      {"packed into zoned", kCatPacked, 2, {0x12, 0x3D}, kCatZoned, 3, 3, {'1', '2', 0x53}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The source lies at the start of the area and the result goes 16 bytes further. The 0xEE
    // filling shows afterwards whether the store went past its length.
    poke(area_, bytes(32, 0xEE));
    poke(area_, r.stored);
    // 2 * length + 1 digits gives 5, 7 and 9 digits for binaries of 2, 3 and 4 bytes. A packed
    // item of 2 bytes holds only 3 digits, hence the replacement on the next line.
    operand_rec* source = item(r.from, r.from_length, picture(static_cast<uint8_t>(2 * r.from_length + 1)), area_);
    if (r.from == kCatPacked) source->numeric = picture(3);
    operand_rec* into = target(r.to, r.to_length, picture(r.digits));
    // 999 is not a result the checks accept, so a move that fails, and so skips the store, can't
    // pass as stored.
    uint16_t status = 999, stored = 999;
    call([&] {
      msg_rec* slot = nullptr;
      status = cnv_move_value(source, into, &slot);
      if (status == 0) stored = nam_store_item(into->desc, ref(area_ + 16), into->payload, &slot);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(peek(area_ + 16, r.written.size()), r.written);
    EXPECT_EQ(peek(area_ + 16 + r.written.size(), 1), bytes{0xEE}) << "nothing beside";
  }
}

TEST_F(ItemMovesTest, AnyStoredBytesGiveAValueOrAWarningInEveryTarget) {
  struct kind {
    uint8_t category;
    uint32_t length;
    uint8_t digits;
    int8_t scale;
  };
  // Lengths fit the categories, but the contents are noise, so packed and zoned sources will often
  // hold bytes that are no digits.
  const kind sources[] = {
      {'5', 1, 3, 0},  {'6', 2, 5, 1},  {'D', 3, 7, 0},  {'7', 4, 9, 2},  {'J', 5, 12, 0}, {'P', 6, 14, 3},
      {'V', 7, 16, 0}, {'8', 8, 18, 4}, {'*', 1, 3, 0},  {'+', 2, 5, 0},  {'B', 3, 7, 0},  {',', 4, 9, 0},
      {'H', 5, 12, 0}, {'N', 6, 14, 0}, {'T', 7, 16, 0}, {'-', 8, 18, 0}, {9, 4, 9, 2},    {10, 8, 18, 4},
      {17, 6, 0, 0},   {29, 4, 0, 0},   {31, 5, 5, 2},   {32, 4, 7, 1},   {35, 6, 0, 0},   {33, 9, 4, 2},
  };
  const kind targets[] = {
      {'5', 1, 2, 0}, {'6', 2, 4, 0}, {'7', 4, 9, 2}, {'8', 8, 18, 0}, {',', 4, 9, 0}, {'-', 8, 18, 0},
      {'J', 5, 10, 0}, {'B', 3, 6, 0}, {9, 4, 0, 0}, {10, 8, 0, 0}, {17, 7, 0, 0}, {31, 4, 4, 1},
      {32, 3, 5, 0}, {35, 5, 0, 0}, {33, 9, 4, 2},
  };
  std::mt19937 random(132);
  int moved = 0, warned = 0;
  for (int round = 0; round < 4; ++round) {
    bytes noise(16);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    // Once per round is enough: the sources are only read and no target is stored back, so all 360
    // pairs see the same bytes.
    poke(area_, noise);
    for (const kind& s : sources) {
      for (const kind& t : targets) {
        SCOPED_TRACE(::testing::Message() << int{s.category} << " into " << int{t.category} << " round " << round);
        operand_rec* source = item(s.category, s.length, picture(s.digits, s.scale), area_);
        operand_rec* into = target(t.category, t.length, picture(t.digits, t.scale));
        uint16_t status = 999, message = 0;
        EXPECT_EQ(call([&] {
                    msg_rec* slot = nullptr;
                    status = cnv_move_value(source, into, &slot);
                    message = slot == nullptr ? 0 : slot->number;
                  }),
                  0);
        // A move may succeed silently, succeed with the truncation warning, or be refused with
        // status 1 and message 4623. Any other pairing, such as a refusal without a message,
        // fails.
        EXPECT_TRUE((status == 0 && (message == 0 || message == kValueTruncated)) || (status == 1 && message == 4623))
            << status << " " << message;
        moved += status == 0 && message == 0;
        warned += message == kValueTruncated;
      }
    }
  }
  // Refusing every move would satisfy the check above, so both kinds of success must have occurred
  // at least once.
  EXPECT_GT(moved, 0);
  EXPECT_GT(warned, 0);
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing
