// DBQ_LIST on the data references debuggee: the data area of every item
// kind against the debuggee's bytes, DAT, DNM and ONM word by word for a
// group in both formats, a not-expandable group, an index and a bit item,
// and a failed evaluation.
#include <cstdlib>

#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/entries/session/trace_procedures.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using ItemDisplayTest = DisplayTest;

// DAT with its listing mark (word 2, the analysis's mark of the operand)
// cleared.
std::vector<uint32_t> unmarked(std::vector<uint32_t> dat) {
  if (dat.size() > 2) dat[2] = 0;
  return dat;
}

// Each item's data area is its storage as the system shows it, as long as
// DAT's byte length; DAT's flags word holds its type code.
TEST_F(ItemDisplayTest, TheDataAreaIsTheItemsStorage) {
  struct row {
    std::string operand;
    uint32_t offset, length;
    uint32_t type_code;
  } rows[] = {
      {"TEXT10", 84, 10, 130},  {"NAT", 72, 10, 132},     {"BIG", 96, 8, 2},       {"MINUS1", 104, 4, 2},
      {"ZONED", 108, 3, 12},    {"PACKED", 112, 2, 8},    {"BIN3", 108, 3, 1},     {"BIN5", 96, 5, 2},
      {"PTR", 48, 8, 135},      {"TABC(2)", 26, 2, 2}, {"CELL(2, 3)", 36, 2, 2}, {"TEXT10(3:4)", 86, 4, 130}, {"NAT(2:2)", 74, 4, 132}, {"T2", 24, 24, 192},
      {"IDX", 20, 4, 16384},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.operand);
    const listed out = list(r.operand, 1);
    ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    ASSERT_GE(out.dat.size(), 8u);
    EXPECT_EQ(out.dat[1], r.length);
    EXPECT_EQ(out.dat[6] & 0xFFFF, r.type_code);
    EXPECT_EQ(out.data, memory(r.offset, r.length));
  }
}

// A big-endian binary is right-aligned in its value, a native one from
// its start: the 3-byte and 5-byte forms show their own bytes whatever
// the value is.
TEST_F(ItemDisplayTest, BinaryDataAreasAreSlicesOfTheirValues) {
  poke(96, std::string("\x81\x02\x03\x04\x85\x06\x07\x08", 8));
  poke(108, std::string("\xF1\x02\x03", 3));
  EXPECT_EQ(list("BIN3", 1).data, std::string("\xF1\x02\x03", 3));
  EXPECT_EQ(list("BIN3N", 1).data, std::string("\xF1\x02\x03", 3));
  EXPECT_EQ(list("BIN5", 1).data, std::string("\x81\x02\x03\x04\x85", 5));
  const listed bin3 = list("BIN3", 1);
  // Numeric word and digits: 7 digits, scale 0.
  EXPECT_THAT(unmarked(bin3.dat), ElementsAre(40, 3, 0, 0, 0, 0, 1, 3, 0, 7u << 24));
}

// A bit item's DAT counts bytes at 4 and bits at 28; its data area holds
// its 13 bits from the first.
TEST_F(ItemDisplayTest, ABitItemIsCountedInBitsAndBytes) {
  const listed out = list("BITS13", 1);
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages);
  EXPECT_THAT(unmarked(out.dat), ElementsAre(36, 2, 0, 0, 0, 0, 136, 13, 0));
  std::string stored = memory(84, 2);
  stored[1] = static_cast<char>(stored[1] & 0xF8);
  EXPECT_EQ(out.data, stored);
}

// Format 0 expands the group: the head with the member count, then one
// entry per member in order, nested groups in place, a not-expandable one
// as a single entry; DNM names every member (null for the unnamed one),
// ONM every object reference (the class name only for kind 1).
TEST_F(ItemDisplayTest, AGroupInFormatZeroListsEveryMember) {
  const listed out = list("GRP", 0);
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages);
  const std::vector<uint32_t> members = {
      0, 1, 0, 0, 141, 8, 0x01000000, 0,           // GO1: object word of kind 1, class 0
      8, 2, 0, 0, 141, 8, 0, 1,                    // GO0: kind 0, class 1
      16, 3, 0, 0, 130, 8, 0,                      // the unnamed text
      24, 4, 0, 0, 192, 10, 0x40000000,            // GN: not expandable, count 0
      34, 5, 0, 2, 6, 0,                           // GE: two members follow
      0, 6, 0, 0, 2, 2, 0, 4u << 24,               //   GEB: 4 digits
      2, 7, 0, 0, 130, 4, 0,                       //   GEO
      40, 8, 1, 1, 3, 2, 0, 130, 2, 0,             // GT: 3 occurrences of 2 bytes
      8, 9, 0, 0, 141, 8, 0x02000000, 2,           // GO2: kind 2, class 2
  };
  std::vector<uint32_t> expected = {static_cast<uint32_t>(32 + 4 * members.size()), 48, 0, 0, 0, 7, 48, 0x80000000};
  expected.insert(expected.end(), members.begin(), members.end());
  EXPECT_THAT(unmarked(out.dat), ElementsAreArray(expected));
  EXPECT_THAT(out.names,
              ElementsAre("|GRP|||||", "GO1", "GO0", "(null)", "GN", "GE", "GEB", "GEO", "GT", "GO2"));
  EXPECT_THAT(out.classes, ElementsAre("NOCLASS", "(null)", "(null)"));
  EXPECT_EQ(out.data, memory(48, 48));
}

// Format 1 reports the group as one item; a not-expandable group is one
// item in either format.
TEST_F(ItemDisplayTest, GroupsAsOneItem) {
  const listed one = list("GRP", 1);
  ASSERT_EQ(one.result, 0);
  EXPECT_THAT(unmarked(one.dat), ElementsAre(36, 48, 0, 0, 0, 0, 192, 48, 0x80000000));
  EXPECT_THAT(one.names, ElementsAre("|GRP|||||"));
  EXPECT_FALSE(one.has_classes);
  for (uint16_t format : {0, 1}) {
    const listed fixed = list("GN", format);
    ASSERT_EQ(fixed.result, 0);
    EXPECT_THAT(unmarked(fixed.dat), ElementsAre(36, 10, 0, 0, 0, 0, 192, 10, 0x40000000));
  }
}

// An index: its bounds are the indexed table's current occurrences (CNT3)
// and the element length.
TEST_F(ItemDisplayTest, AnIndexGivesItsTablesBounds) {
  const listed out = list("IDX", 0);
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages);
  EXPECT_THAT(unmarked(out.dat), ElementsAre(44, 4, 0, 0, 0, 0, 16384, 4, 1, 3, 2));
}

// The program name record and the generation are written before the
// value is read; a value that cannot be read gives 1 and its message.
TEST_F(ItemDisplayTest, AFailedEvaluationStillNamesTheProgram) {
  const listed out = list("BASEDNULL", 0);
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{4369, {"BASEDNULL"}}));
  EXPECT_EQ(out.program, "INNER");
  EXPECT_EQ(out.owner, "");
  EXPECT_EQ(out.kind, 0x1000);
  EXPECT_EQ(out.generation, 0u);
  EXPECT_FALSE(out.has_dat || out.has_names || out.has_classes || out.has_data);
  const listed found = list("CNT3", 0);
  EXPECT_EQ(found.program, "INNER");
  EXPECT_EQ(found.generation, 0u);
  expect_work_pools_empty();
}

// A syntax error is refused before anything is written; the front end's
// allocator failing ends the call with -2.
TEST_F(ItemDisplayTest, RefusalsAndTheCallersMemory) {
  const listed refused = list("CNT3 = 1", 0);
  EXPECT_EQ(refused.result, 1);
  EXPECT_EQ(refused.program, "");
  counted_allocator::reset(1);
  EXPECT_EQ(list("GRP", 0).result, -2);
  counted_allocator::reset(0);
  expect_work_pools_empty();
}

// The system giving no more memory at each chunk in turn: LIST answers -3
// (or, once memory lasts, 0), never an internal error, and gives its work
// pools back; IF likewise.
TEST_F(ItemDisplayTest, AMemoryShortageAnywhereAnswersMinusThree) {
  static int chunks_left;
  auto failing = [](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; };
  for (const bool condition : {false, true}) {
    bool done = false;
    for (int room = 0; room < 60 && !done; ++room) {
      SCOPED_TRACE(room);
      chunks_left = room;
      set_chunk_source(failing);
      std::vector<message> messages;
      int result;
      if (condition) {
        const tested out = test_if("GN = SPACES OR CELL(3, SUB2) = 32");
        result = out.result;
        messages = out.messages;
      } else {
        const listed out = list("GRP", 0);
        result = out.result;
        messages = out.messages;
      }
      set_chunk_source(nullptr);
      ASSERT_TRUE(result == 0 || result == -3)
          << result << ::testing::PrintToString(messages) << ::testing::PrintToString(internal_errors());
      done = result == 0;
      expect_work_pools_empty();
    }
    EXPECT_TRUE(done);
  }
}

// The trace: the format in, then ERR, the program name, the generation,
// DAT, DNM, ONM and the data area, then the result; for IF its result.
TEST_F(ItemDisplayTest, TheTraceShowsTheOutputsInTheirOrder) {
  trace_on();
  ASSERT_EQ(list("CNT3", 1).result, 0);
  ASSERT_EQ(test_if("CNT3 = 3").result, 0);
  std::vector<std::string> logged;
  for (const traced_value& v : trace_recorder::values)  // the entries' own lines, not the target calls'
    if (v.code == 17 || v.code == 19) logged.push_back(std::to_string(v.code) + " " + v.label);
  EXPECT_THAT(logged, ElementsAre("17 データ属性通知形式", "17 エラー情報(ERR構造体)", "17 プログラム名",
                                  "17 プログラム世代", "17 データ属性(DAT構造体)", "17 データ名情報(DNM構造体)",
                                  "17 宣言名情報(ONM構造体)", "17 データ領域", "17 復帰値",
                                  "19 エラー情報(ERR構造体)", "19 評価結果", "19 復帰値"));
  ses_trace().library = nullptr;
}

// An object reference alone: the object word of its kind, and a one-entry
// ONM holding the class name for kind 1 and null for kinds 0 and 2. (The
// debuggee has no runtime to read a reference's class, so the records are
// built from the resolved operand.)
TEST_F(ItemDisplayTest, AnObjectReferenceAloneHasAOneEntryClassList) {
  struct row {
    std::string operand;
    uint32_t word;
    std::string class_name;
  } rows[] = {{"OREF1", 0x01000000, "NOCLASS"}, {"OREF2", 0x02000000, "(null)"}, {"GO0 OF GRP", 0, "(null)"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.operand);
    in_scope([&] {
      operand_rec operand{};
      msg_rec* message = nullptr;
      ASSERT_EQ(cnv_resolve_reference(operand_tree(r.operand), nullptr, &operand, &message, 0), 0);
      item_records records;
      ASSERT_EQ(cnv_describe_item(&operand, 0, inner_, nullptr, nullptr, 1, nullptr, &records), 0);
      EXPECT_THAT(std::vector<uint32_t>(records.dat, records.dat + records.dat_length / 4),
                  ElementsAre(40, 8, 1, 0, 0, 0, 141, 8, r.word, 0));
      ASSERT_NE(records.classes, nullptr);
      ASSERT_EQ(records.classes->count, 1);
      const counted_text* name = records.classes->entries[0];
      EXPECT_EQ(name != nullptr ? std::string(text_bytes(name), name->length) : "(null)", r.class_name);
      ASSERT_NE(records.names, nullptr);
      EXPECT_EQ(records.names->count, 1);
      EXPECT_EQ(records.names->entries[0], nullptr);  // no operand text
    });
  }
}

}  // namespace
}  // namespace debugengine::testing
