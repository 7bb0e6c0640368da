// Fetch and store of data items in a stopped debuggee: every category's
// value from bytes put there through /proc/PID/mem, every stored byte read
// back the same way, bit items across bytes with their neighbours kept,
// subscripts and reference modification, addresses above 4 GB, and the
// refusals.
#include <cstring>
#include <functional>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/tests/item_storage_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// Takes the full capacity of the field, so a fixed kind shows its sign or zero fill as well as the
// bytes read.
bytes field_of(const void* record) {
  const value_place place = acc_value_place(record);
  const auto* at = static_cast<const uint8_t*>(record) + place.offset;
  return bytes(at, at + place.capacity);
}

// What a fetch or store gave, copied before the call's work pools go.
struct outcome {
  // 999 is no status the calls return, so an outcome that was never filled stands out.
  uint16_t status = 999;
  bytes record;  // the value record, whole
  bytes field;
  uint16_t number = 0;
  std::string inserted;
  uint32_t kind() const {
    uint32_t k = 0;
    if (record.size() >= sizeof k) std::memcpy(&k, record.data(), sizeof k);
    return k;
  }
  template <typename Fixed>
  Fixed as() const {
    // Copies only the fixed part: data bytes after it are cut off by the size of Fixed, and a
    // missing record gives zeros.
    Fixed f{};
    std::memcpy(&f, record.data(), std::min(record.size(), sizeof f));
    return f;
  }
};

// Runs fetches and stores inside call() and takes copies of what they give, so a test can compare
// results after the pools are gone. An internal error makes call() return -1, which fails the
// expectation of 0 in fetch and store.
class ItemAccessTest : public ItemStorageTest {
 protected:
  void keep(outcome& o, const void* value, const msg_rec* message) {
    // A null value leaves record and field empty and a null message leaves number 0, which lets a
    // test tell that nothing was given.
    if (value != nullptr) {
      const auto* at = static_cast<const uint8_t*>(value);
      o.record.assign(at, at + value_record_size(value));
      o.field = field_of(value);
    }
    if (message != nullptr) {
      o.number = message->number;
      o.inserted = insert(message);
    }
  }
  outcome fetch(const item_desc* chain, const data_ref* r, int mode = 0) {
    outcome o;
    EXPECT_EQ(call([&] {
      void* value = nullptr;
      msg_rec* message = nullptr;
      o.status = nam_fetch_item(chain, r, mode, &value, &message);
      keep(o, value, message);
    }), 0);
    return o;
  }
  // Fetches the item through `from`, puts `field` into the value's bytes
  // and stores the value through `to`.
  outcome store(const item_desc* chain, const data_ref* from, const data_ref* to, const bytes& field) {
    // With two references the value can come from good storage while the store meets a bad
    // address, or goes to another place than the fetch.
    outcome o;
    EXPECT_EQ(call([&] {
      void* value = nullptr;
      msg_rec* message = nullptr;
      o.status = nam_fetch_item(chain, from, 0, &value, &message);
      // Without a value there is nothing to store, so the outcome is then that of the fetch.
      if (value == nullptr) {
        keep(o, value, message);
        return;
      }
      const value_place place = acc_value_place(value);
      if (!field.empty())
        std::memcpy(static_cast<uint8_t*>(value) + place.offset, field.data(), std::min(field.size(), place.capacity));
      // A message of the fetch must not be taken for one of the store.
      message = nullptr;
      o.status = nam_store_item(chain, to, value, &message);
      keep(o, value, message);
    }), 0);
    return o;
  }
};

// The integer rows cover both byte orders and both fills. The same bytes FE FF give -2 for
// category '6', filled with FF, and 65534 for 28, filled with zeros. A native value keeps to the
// front of its field, a big-endian one to the end: 80 in category 42 becomes FF FF FF 80.
TEST_F(ItemAccessTest, EachCategoryReadsItsBytesIntoItsValueField) {
  struct row {
    uint8_t category;
    bytes stored;
    uint32_t kind;
    bytes field;
  } rows[] = {
      {'6', {0xFE, 0xFF}, kValueInt32, {0xFE, 0xFF, 0xFF, 0xFF}},  // -2
      {28, {0xFE, 0xFF}, kValueInt32, {0xFE, 0xFF, 0, 0}},         // 65534
      {1, {0x80}, kValueInt32, {0x80, 0xFF, 0xFF, 0xFF}},
      {'5', {0x7F}, kValueInt32, {0x7F, 0, 0, 0}},
      {42, {0x80}, kValueInt32, {0xFF, 0xFF, 0xFF, 0x80}},
      {46, {0x7F}, kValueInt32, {0, 0, 0, 0x7F}},
      {'+', {0x81, 0x02}, kValueInt32, {0xFF, 0xFF, 0x81, 0x02}},
      {'B', {0xFF, 0x00, 0x01}, kValueInt32, {0xFF, 0xFF, 0x00, 0x01}},  // -65535 big-endian
      {'D', {0x01, 0x00, 0x80}, kValueInt32, {0x01, 0x00, 0x80, 0xFF}},
      {',', {1, 2, 3, 4}, kValueInt32, {1, 2, 3, 4}},
      {'7', {0xFF, 0xFF, 0xFF, 0xFF}, kValueInt32, {0xFF, 0xFF, 0xFF, 0xFF}},
      {'F', {1, 0, 0, 0, 0x80}, kValueInt64, {1, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF}},
      {'H', {0x80, 0, 0, 0, 1}, kValueInt64, {0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 1}},
      {'L', {1, 2, 3, 4, 5, 0x06}, kValueInt64, {1, 2, 3, 4, 5, 6, 0, 0}},
      {'N', {0x90, 2, 3, 4, 5, 6}, kValueInt64, {0xFF, 0xFF, 0x90, 2, 3, 4, 5, 6}},
      {'R', {1, 2, 3, 4, 5, 6, 0xF7}, kValueInt64, {1, 2, 3, 4, 5, 6, 0xF7, 0xFF}},
      {'T', {0x01, 2, 3, 4, 5, 6, 7}, kValueInt64, {0, 1, 2, 3, 4, 5, 6, 7}},
      {'8', {1, 2, 3, 4, 5, 6, 7, 8}, kValueInt64, {1, 2, 3, 4, 5, 6, 7, 8}},
      {'-', {1, 2, 3, 4, 5, 6, 7, 8}, kValueInt64, {1, 2, 3, 4, 5, 6, 7, 8}},
      // Pointers hold 8-byte addresses.
      {22, {1, 2, 3, 4, 5, 6, 7, 0x80}, kValueInt64, {1, 2, 3, 4, 5, 6, 7, 0x80}},
      {9, {0, 0, 0x80, 0x3F}, kValueFloat, {0, 0, 0x80, 0x3F}},
      {10, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, kValueDouble, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {11, bytes(16, 0xAB), kValueFloat16, bytes(16, 0xAB)},
      {17, {'A', 'B', 'C'}, kValueText, {'A', 'B', 'C'}},
      {29, {0, 0xFF}, kValueBytes, {0, 0xFF}},
      {32, {0x12, 0x3C}, kValueBytes, {0x12, 0x3C}},
      {31, {'1', '2', 'C'}, kValueZoned, {'1', '2', 'C'}},
      {34, {'1', '0'}, kValueBoolean, {'1', '0'}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "category " << int{r.category});
    // Behind the row's bytes lies 5A, so a read that goes too far brings 5A into the field where
    // the fill is expected.
    poke(area_, bytes(16, 0x5A));
    poke(area_, r.stored);
    const uint32_t length = r.category == 22 ? 8 : static_cast<uint32_t>(r.stored.size());
    const outcome got = fetch(desc(r.category, length), ref(area_));
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(got.kind(), r.kind);
    EXPECT_EQ(got.field, r.field);
  }
}

TEST_F(ItemAccessTest, TextAndDigitValuesCarryTheirCodeSetLengthAndPicture) {
  poke(area_, {'1', '2', '3', '4', 'E', '+', '0', '2'});
  // The description gives 4 digits and scale 2. A zoned value takes the scale but not the digits,
  // so mantissa_digits stays 0.
  const auto zoned = fetch(desc(31, 4), ref(area_, "Z", 0, 4, 2)).as<value_digits>();
  EXPECT_EQ(zoned.length, 4u);
  EXPECT_EQ(zoned.scale, 2);
  EXPECT_EQ(zoned.mantissa_digits, 0);
  EXPECT_EQ(zoned.code_set, 0);
  // Fetches after this line report code set 1, text as well as digits, while the zoned one above
  // was read with 0.
  ses_operand().ebcdic_switch = 1;
  // The sign byte 0x80 turns into form flag 0x04, and the scale -1 has to survive the record's
  // unsigned member.
  const auto external = fetch(desc(33, 8), ref(area_, "E", 0, 4, -1, 0x80)).as<value_digits>();
  EXPECT_EQ(external.kind, kValueExternalFloat);
  EXPECT_EQ(external.code_set, 1);
  EXPECT_EQ(external.mantissa_digits, 4);
  EXPECT_EQ(static_cast<int16_t>(external.scale), -1);
  EXPECT_EQ(external.form_flags, 0x04);
  const auto text = fetch(desc(17, 3), ref(area_)).as<value_text>();
  EXPECT_EQ(text.code_set, 1);
  EXPECT_EQ(text.length, 3u);
}

TEST_F(ItemAccessTest, NationalItemsSwapPairsAndReferenceModificationCountsCharacters) {
  poke(area_, {0x41, 0x00, 0x42, 0x00, 0x43, 0x00, 0x44, 0x00, 0x45, 0x00, 0x46, 0x00});
  EXPECT_EQ(fetch(desc(18, 4, 0, 0x80), ref(area_)).field, (bytes{0x00, 0x41, 0x00, 0x42}));
  EXPECT_EQ(fetch(desc(18, 4), ref(area_)).field, (bytes{0x41, 0x00, 0x42, 0x00}));
  // (3:2) of six characters: 4 bytes from byte 4.
  data_ref* part = ref(area_);
  part->refmod = refmod(3, 2, 6);
  // The item is 12 bytes long, but the value's length must be the 4 bytes covered.
  const outcome national = fetch(desc(18, 12), part);
  EXPECT_EQ(national.as<value_national>().length, 4u);
  EXPECT_EQ(national.field, (bytes{0x43, 0x00, 0x44, 0x00}));
  // An alphanumeric (2:3) takes characters as bytes.
  data_ref* text = ref(area_ + 1);
  // The item starts at the area's second byte, and character 2 lies one byte on: 42 00 43.
  text->refmod = refmod(2, 3, 12);
  EXPECT_EQ(fetch(desc(17, 12), text).field, (bytes{0x42, 0x00, 0x43}));
}

TEST_F(ItemAccessTest, SubscriptsStepByTheirElementLengths) {
  // Each pair holds its own index: the 2-byte number n lies at offset 2n.
  poke(area_, {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0});
  item_desc* table = desc(kCatTable, 2);
  table->next = desc('6', 2);
  data_ref* r = ref(area_);
  r->subscripts = subscript(3, 4);      // outer level: elements of 4 bytes
  r->subscripts->next = subscript(2, 2);  // inner: 2 bytes
  // (3 - 1) * 4 + (2 - 1) * 2 is offset 10, where the number 5 lies. The value's kind comes from
  // the chain's last level.
  EXPECT_EQ(fetch(table, r).as<value_int32>().value, 5);
}

// Each row is fetched, checked bit by bit, then stored back inverted, so a bit missed inside the
// item or changed outside it is seen.
TEST_F(ItemAccessTest, BitItemsAcrossBytesReadLeftAlignedAndStoreWithoutTouchingTheirNeighbours) {
  struct row {
    const char* what;
    uint16_t first;         // the item's first bit
    uint32_t bits;          // its length in bits
    uint32_t subscript;     // 0 none; else the occurrence of a 3-bit element table
    uint32_t refmod_left;   // 0 none
    uint32_t refmod_length;
    uint32_t at;            // bit of the area where the referenced bits start
    uint32_t count;
  } rows[] = {
      {"3 bits from bit 6", 6, 3, 0, 0, 0, 6, 3},
      {"a whole byte from bit 0", 0, 8, 0, 0, 0, 0, 8},
      {"11 bits from bit 5", 5, 11, 0, 0, 0, 5, 11},
      {"occurrence 4 of 3-bit elements from bit 2", 2, 3, 4, 0, 0, 2 + 9, 3},
      {"(4:5) of 12 bits from bit 1", 1, 12, 0, 4, 5, 1 + 3, 5},
  };
  // In binary the first two bytes are 10100101 00111100, so the row from bit 6 must fetch 010,
  // that is 40 in the first byte.
  const bytes pattern{0xA5, 0x3C, 0xF0, 0x0F};
  auto bit_at = [](const bytes& b, uint32_t i) { return (b[i / 8] >> (7 - i % 8)) & 1; };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    poke(area_, pattern);
    item_desc* item = desc(kCatBit, r.bits, 0x10, 0, r.first);
    data_ref* reference = ref(area_, "FLAGS", r.bits);
    // The last argument 0x01 makes the step count in bits: occurrence 4 of 3-bit elements starts 9
    // bits after the first.
    if (r.subscript != 0) reference->subscripts = subscript(r.subscript, 3, 0x01);
    if (r.refmod_left != 0) reference->refmod = refmod(r.refmod_left, r.refmod_length, r.bits);
    const outcome fetched = fetch(item, reference);
    ASSERT_EQ(fetched.status, 0);
    const bytes got = fetched.field;
    // The loop runs over all fetched bytes, so bits after the item must read 0 too.
    for (uint32_t i = 0; i < got.size() * 8; ++i)
      EXPECT_EQ(bit_at(got, i), i < r.count ? bit_at(pattern, r.at + i) : 0) << "bit " << i;
    // Store the complement of the bits: exactly those change.
    bytes flipped(got.size(), 0);
    // Only the item's bits are set in flipped; the rest stay 0, which a store without the mask
    // would write over the neighbours.
    for (uint32_t i = 0; i < r.count; ++i)
      if (bit_at(got, i) == 0) flipped[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    ASSERT_EQ(store(item, reference, reference, flipped).status, 0);
    const bytes now = peek(area_, pattern.size());
    for (uint32_t i = 0; i < 32; ++i) {
      const bool inside = i >= r.at && i < r.at + r.count;
      EXPECT_EQ(bit_at(now, i), inside ? 1 - bit_at(pattern, i) : bit_at(pattern, i)) << "bit " << i;
    }
  }
}

// A value in the item's form is given its bytes directly, with no conversion. Items shorter than
// the field show which end is written: of 1 2 3 0 category 'D' writes the first three, of 0 1 2 3
// category 'B' the last three.
TEST_F(ItemAccessTest, StoresWriteTheItemsBytesAndNothingBeside) {
  struct row {
    uint8_t category;
    uint32_t length;
    bytes field;   // the converted value's field or data part
    bytes stored;  // what the item's storage holds after the store
    uint8_t flags_2 = 0;
  } rows[] = {
      {'6', 2, {0xFE, 0xFF, 0xFF, 0xFF}, {0xFE, 0xFF}},
      {'D', 3, {1, 2, 3, 0}, {1, 2, 3}},
      {'B', 3, {0, 1, 2, 3}, {1, 2, 3}},
      {42, 1, {0, 0, 0, 0x80}, {0x80}},
      {'H', 5, {0, 0, 0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {'8', 8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {22, 8, {8, 7, 6, 5, 4, 3, 2, 1}, {8, 7, 6, 5, 4, 3, 2, 1}},
      {10, 8, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {11, 16, bytes(16, 0x77), bytes(16, 0x77)},
      {17, 3, {'X', 'Y', 'Z'}, {'X', 'Y', 'Z'}},
      {18, 4, {0x00, 0x41, 0x00, 0x42}, {0x41, 0x00, 0x42, 0x00}, 0x80},
      {18, 4, {0x41, 0x00, 0x42, 0x00}, {0x41, 0x00, 0x42, 0x00}},
      {32, 2, {0x12, 0x3D}, {0x12, 0x3D}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "category " << int{r.category});
    poke(area_, bytes(32, 0xEE));
    // The value as a fetch of the item makes it, its bytes then replaced.
    item_desc* item = desc(r.category, r.length, 0, r.flags_2);
    // store() cuts a field that is too long without telling, so the sizes are compared first.
    ASSERT_EQ(fetch(item, ref(area_)).field.size(), r.field.size());
    // The target lies 4 bytes into the area. The longest row writes 16 bytes, which leaves 12
    // behind it to show a write that runs over.
    ASSERT_EQ(store(item, ref(area_), ref(area_ + 4), r.field).status, 0);
    bytes expected(32, 0xEE);
    std::copy(r.stored.begin(), r.stored.end(), expected.begin() + 4);
    EXPECT_EQ(peek(area_, 32), expected);
  }
}

TEST_F(ItemAccessTest, StorageAbove4GbIsReachedAndTheUserSpaceEndIsNot) {
  // Below 4 GB the test would pass even with addresses cut to 32 bits.
  ASSERT_GT(stack_, uint64_t{1} << 32);
  EXPECT_EQ(static_cast<uint64_t>(fetch(desc('8', 8), ref(stack_ + 8)).as<value_int64>().value), 0x8877665544332211u);
  ASSERT_EQ(store(desc('8', 8), ref(stack_ + 8), ref(stack_ + 16), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}).status, 0);
  EXPECT_EQ(peek(stack_ + 16, 8), (bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
  // The last bytes of the user address space, and an item passing its end.
  struct edge {
    uint64_t address;
    uint32_t length;
    uint16_t status;
  };
  // The first item ends exactly at the limit and is accepted; one more byte is refused. For the
  // third, address plus length wraps round to 3 in 64 bits, so a plain comparison of the sum would
  // let it pass.
  for (const edge& e : {edge{kUserSpaceEnd - 16, 16, 0}, edge{kUserSpaceEnd - 16, 17, 1}, edge{~uint64_t{0} - 4, 8, 1}}) {
    const uint64_t address = e.address;
    const uint32_t length = e.length;
    const uint16_t status = e.status;
    uint64_t at = 0;
    uint32_t bytes_out = 0;
    outcome o;
    call([&] {
      msg_rec* message = nullptr;
      o.status = nam_item_extent(desc(17, length), ref(address), &at, &bytes_out, &message, nullptr);
      keep(o, nullptr, message);
    });
    EXPECT_EQ(o.status, status);
    if (status == 1) {
      EXPECT_EQ(o.number, 4369);
      EXPECT_EQ(o.inserted, "ITEM");
    } else {
      EXPECT_EQ(at, address);
      EXPECT_EQ(bytes_out, length);
    }
  }
}

TEST_F(ItemAccessTest, ItemsWithoutReachableStorageHandBackTheirMessage) {
  struct row {
    const char* what;
    item_desc* item;
    data_ref* reference;
    uint16_t number;
    const char* inserted;
  } rows[] = {
      {"no storage now", desc(17, 4), ref(0, "WS-NAME"), 4369, "WS-NAME"},
      {"no storage, no name", desc(17, 4), ref(0, ""), 4369, ""},
      {"an unmapped page", desc('7', 4), ref(0x1000), 4369, "ITEM"},
      {"a bit item without storage", desc(kCatBit, 3, 0x10), ref(0, "BITS"), 4369, "BITS"},
      {"a variable group of length 0", desc(kCatGroup, 0), ref(area_, "GRP"), 4384, "GRP"},
      {"a length no item has", desc(17, 0x7FFFFFFF), ref(area_), 4369, "ITEM"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const outcome fetched = fetch(r.item, r.reference);
    EXPECT_EQ(fetched.status, 1);
    EXPECT_EQ(fetched.number, r.number);
    EXPECT_EQ(fetched.inserted, r.inserted);
    // A store through the same reference refuses the same way.
    const outcome stored = store(r.item, ref(area_), r.reference, {});
    // This leaves out the row with the huge length, whose first fetch is refused before a value is
    // made.
    if (r.item->length < 16) {
      EXPECT_EQ(stored.status, 1);
      EXPECT_EQ(stored.number, r.number);
    }
  }
  // A group's raw-integer fetch and a table level's normal fetch give no value.
  for (const outcome& none : {fetch(desc(kCatGroup, 4), ref(area_), 1), fetch(desc(kCatTable, 4), ref(area_))}) {
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.record.empty());
  }
  poke(area_, {7, 0, 0, 0});
  // In mode 1 the same table level is read as a raw integer.
  EXPECT_EQ(fetch(desc(kCatTable, 4), ref(area_), 1).as<value_int32>().value, 7);
}

TEST_F(ItemAccessTest, MisusesAreInternalErrors) {
  void* value = nullptr;
  msg_rec* message = nullptr;
  data_ref* past = ref(area_);
  past->subscripts = subscript(11, 4);
  data_ref* below = ref(area_);
  below->subscripts = subscript(0, 4);
  data_ref* bad_refmod = ref(area_);
  // Position 3 with length 4 ends at 6, past an item of 5.
  bad_refmod->refmod = refmod(3, 4, 5);
  data_ref* other_storage = ref(area_);
  other_storage->storage = 0x100;
  data_ref* stray_bits = ref(area_);
  // One step of 3 bits puts the first bit at 3, which a byte item may not have.
  stray_bits->subscripts = subscript(2, 3, 0x01);
  struct row {
    const char* what;
    std::function<void()> work;
    uintptr_t code;
  } rows[] = {
      {"a subscript past the maximum", [&] { nam_fetch_item(desc(17, 4), past, 0, &value, &message); }, 15210},
      {"a subscript below the minimum", [&] { nam_fetch_item(desc(17, 4), below, 0, &value, &message); }, 15210},
      {"a modification past the item", [&] { nam_fetch_item(desc(17, 5), bad_refmod, 0, &value, &message); }, 15211},
      {"a bit offset on a byte item", [&] { nam_fetch_item(desc(17, 4), stray_bits, 0, &value, &message); }, 15212},
      {"another storage kind", [&] { nam_fetch_item(desc(17, 4), other_storage, 0, &value, &message); }, 15219},
      {"a category without a value", [&] { nam_fetch_item(desc(23, 4), ref(area_), 0, &value, &message); }, 15221},
      {"a null reference", [&] { nam_fetch_item(desc(17, 4), nullptr, 0, &value, &message); }, 15220},
      {"storing a figurative constant", [&] { nam_store_item(desc(39, 4), ref(area_), &value, &message); }, 15224},
      {"a length mode 4", [&] { nam_item_length(desc(17, 4), 4); }, 15216},
      {"a zero length", [&] { nam_item_length(desc(17, 0), 0); }, 15215},
      {"a shift of 8", [&] { uint8_t b = 0, o = 0; nam_bits_left(&b, 1, 8, &o); }, 15218},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The list must hold this row's code alone, as ElementsAre takes no extra entries.
    front_end::messages.clear();
    EXPECT_EQ(call(r.work), -1);
    EXPECT_THAT(internal_errors(), ElementsAre(r.code));
  }
}

// The rows show the modes: 0 takes the current length of one element, 1 that of the whole level, 2
// and 3 the same with the declared length. A table of 4 elements, 6 bytes now and 8 declared,
// gives 24 and 32. Bit lengths are rounded up to the bytes touched: 3 bits from bit 6 touch 2
// bytes, 2 bits touch 1.
TEST_F(EngineTest, ItemLengthModesTakeCurrentOrDeclaredLengthsOfElementsOrWholeLevels) {
  auto level = [](uint8_t category, uint32_t length, uint32_t declared, uint32_t maximum, uint8_t flags_1 = 0,
                  uint16_t first = 0) {
    item_desc d{};
    d.category = category;
    d.length = length;
    d.declared_length = declared;
    d.declared_maximum = maximum;
    d.flags_1 = flags_1;
    d.bit_offset = first;
    return d;
  };
  struct row {
    item_desc desc;
    int mode;
    uint32_t length;
  } rows[] = {
      {level(17, 5, 9, 0), 0, 5},
      {level(17, 5, 9, 0), 2, 9},
      {level(17, 5, 9, 0), 1, 5},
      {level(kCatGroup, 0, 9, 0), 0, 0},
      {level(kCatBit, 3, 3, 0, 0x10, 6), 0, 2},   // bits 6-8
      {level(kCatBit, 2, 2, 0, 0x10, 6), 0, 1},
      {level(kCatBit, 3, 3, 0, 0x10, 6), 1, 2},
      {level(kCatTable, 6, 8, 4), 1, 24},
      {level(kCatTable, 6, 8, 4), 3, 32},
      {level(kCatTable, 3, 3, 5, 0x10, 6), 1, 3},          // 15 bits from bit 6
      {level(kCatTable, 3, 3, 5, 0x30, 6), 1, 5},          // byte-aligned elements
      {level(kCatPointer, 8, 8, 4), 1, 32},
  };
  item_desc element = level(17, 6, 8, 0);
  for (row r : rows) {
    if (r.desc.category == kCatTable || r.desc.category == kCatPointer) r.desc.next = &element;
    uint32_t length = 0;
    EXPECT_EQ(call([&] { length = nam_item_length(&r.desc, r.mode); }), 0);
    EXPECT_EQ(length, r.length) << int{r.desc.category} << " mode " << r.mode;
  }
  // A table level must be followed by its element.
  item_desc alone = level(kCatTable, 6, 8, 4);
  // The abort comes from the missing next level, not from the mode: the same table gave 24 above.
  EXPECT_EQ(call([&] { nam_item_length(&alone, 1); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(15214u));
}

// The lost values tell whether a 1 went out at the end: 81 01 shifted left by 1 gives 02 02 and
// drops the top 1, while 0F F0 shifted by 4 drops only zeros.
TEST(BitShiftTest, ShiftsMoveBitsAcrossBytesAndTellWhetherAOneWasLost) {
  struct row {
    bytes in;
    uint32_t count;
    bytes left;
    int lost_left;
    bytes right;
    int lost_right;
  } rows[] = {
      {{0x81, 0x01}, 1, {0x02, 0x02}, 1, {0x40, 0x80}, 1},
      {{0x0F, 0xF0}, 4, {0xFF, 0x00}, 0, {0x00, 0xFF}, 0},
      {{0xA5}, 0, {0xA5}, 0, {0xA5}, 0},
      {{0x01, 0x80, 0x01}, 7, {0xC0, 0x00, 0x80}, 0, {0x00, 0x03, 0x00}, 1},
  };
  for (const row& r : rows) {
    // The fill EE makes a byte the shift did not write visible. The right shift then reuses the
    // buffer, so it must overwrite and not merge.
    bytes out(r.in.size(), 0xEE);
    EXPECT_EQ(nam_bits_left(r.in.data(), static_cast<uint32_t>(r.in.size()), r.count, out.data()), r.lost_left);
    EXPECT_EQ(out, r.left);
    EXPECT_EQ(nam_bits_right(r.in.data(), static_cast<uint32_t>(r.in.size()), r.count, out.data()), r.lost_right);
    EXPECT_EQ(out, r.right);
  }
}

}  // namespace
}  // namespace debugengine::testing
