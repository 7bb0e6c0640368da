// SORT with RELEASE and RETURN, MERGE through the merge-input routine, and
// the key list each code set gets.
#include <algorithm>
#include <map>

#include "sort/statements/tests/statement_fixture.h"

namespace sortstatements_testing {
namespace {

using sortstatements::key_order_code;
using sortstatements::key_type_code;

constexpr uint8_t kReturnByRuntime = kSortKeyProgramInput | kSortKeyReturn;

// A record is returned in place only if the key flags ask for it and the program has no record
// area of its own. The third case sets both flags, and the own area wins.
TEST_F(StatementTest, SortReturnsRecordsInPlaceOrCopiedIntoTheProgramsArea) {
  struct Case {
    uint8_t record_flags;
    uint8_t key_flags;
    bool in_place;
  } cases[] = {
      {kSortFixedLength, kReturnByRuntime | kSortKeyInPlace, true},
      {kSortFixedLength, kReturnByRuntime, false},
      {kSortFixedLength | kSortOwnRecordArea, kReturnByRuntime | kSortKeyInPlace, false},
  };
  for (const Case& c : cases) {
    CompiledSort sort(true, 6, c.record_flags, c.key_flags);
    // Positions count from 1. Descending on bytes 1 and 2 puts cc before bb before aa; the tie
    // between the two aa records is settled by bytes 3 to 6, ascending, so aa0001 precedes aa0002.
    sort.key(1, 2, 129, 1);  // descending on the first two bytes
    sort.key(3, 4, 129);
    ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0);
    // Read after the start, because without kSortOwnRecordArea the constructor leaves the pointer
    // null and the start supplies the area.
    void* program_area = sort.block.record_area;
    ASSERT_NE(program_area, nullptr);
    for (const char* record : {"aa0002", "bb0001", "aa0001", "cc0009"}) {
      // One area serves all four records, so a release must have taken the bytes before the next
      // copy overwrites them.
      std::memcpy(program_area, record, 6);
      ASSERT_EQ(QTR6RELS(&area_, &sort.block, program_area), 0);
    }
    // The input has to be ended before the first QTR6RETN, which otherwise fails and returns null.
    sort.request(&area_, kSortEndOfInput);
    std::vector<std::string> out;
    while (void* record = QTR6RETN(&area_, &sort.block)) {
      // An address other than the program's area means that the record was handed over where the
      // runtime holds it; the same address means that it was copied.
      EXPECT_EQ(record != program_area, c.in_place);
      out.emplace_back(static_cast<const char*>(record), sort.block.record_length);
    }
    EXPECT_EQ(out, (std::vector<std::string>{"cc0009", "bb0001", "aa0001", "aa0002"}));
    EXPECT_EQ(sort.request(&area_, kSortEndRequest), 0);
    EXPECT_EQ(sort.block.flags & kSortActive, 0);
  }
  EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST_F(StatementTest, VariableRecordsKeepTheirLengths) {
  for (uint8_t own : {uint8_t{0}, kSortOwnRecordArea}) {
    // The key is one byte, so records with the same first letter tie, and kSortKeyKeepOrder leaves
    // them in release order: b12345 stays before b1. The record length of 10 is the maximum,
    // reached by a123456789.
    CompiledSort sort(true, 10, own, kReturnByRuntime | kSortKeyKeepOrder);
    sort.key(1, 1, 129);
    std::vector<std::string> out = sort_records(sort, {"b12345", "a1", "b1", "a123456789", "c"});
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "a123456789", "b12345", "b1", "c"}));
  }
}

// The merge-input routine of a compiled MERGE: reads the next record of the
// input the block asks for and gives it, or ends that input.
struct MergeInputs {
  std::vector<std::vector<std::string>> files;
  std::vector<size_t> next;
  // The routine is a plain function pointer without room for a context argument, so it finds its
  // inputs here. Set it before the merge starts and keep the object alive until the merge ends.
  static MergeInputs* current;

  static void routine(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block) {
    MergeInputs& in = *current;
    // next_input is an offset in steps of four bytes, so 8 asks for the third input, index 2.
    size_t input = block->next_input / 4;
    if (in.next[input] < in.files[input].size()) {
      const std::string& record = in.files[input][in.next[input]++];
      std::memcpy(block->record_area, record.data(), record.size());
      QTR6MRGP(area, block, block->record_area);
    } else {
      // Ends just the input that was asked for. The flag tells QTR6SOMG which request this is, in
      // the same way as CompiledSort::request, and the other inputs go on.
      block->flags |= kSortEndOfInput;
      QTR6SOMG(area, block);
    }
  }
};
MergeInputs* MergeInputs::current = nullptr;

TEST_F(StatementTest, MergeOfThreeInputsThroughTheMergeInputRoutine) {
  MergeInputs inputs{{{"a1", "c1", "e1"}, {"b2", "c2"}, {"a3", "d3", "f3", "g3"}}, {0, 0, 0}};
  MergeInputs::current = &inputs;
  CompiledSort merge(false, 2, kSortFixedLength, kReturnByRuntime | kSortKeyKeepOrder);
  merge.keys.description.merge_inputs = 3;
  merge.key(1, 1, 129);
  // Set before the start, which prepares the block for this way of reading: merge_flags is 0
  // afterwards, while the two-input merge without a routine gets 0x80.
  merge.block.merge_input_routine = &MergeInputs::routine;
  ASSERT_EQ(merge.request(&area_, kSortStartRequest), 0);
  EXPECT_EQ(merge.block.records_out, &QTR6MOUT);
  EXPECT_EQ(merge.block.merge_flags, 0);
  std::vector<std::string> out;
  while (void* record = QTR6MOUT(&area_, &merge.block)) out.emplace_back(static_cast<char*>(record), 2);
  // Equal keys come out in the order of the inputs: a1 from the first before a3 from the third,
  // and c1 from the first before c2 from the second.
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "a3", "b2", "c1", "c2", "d3", "e1", "f3", "g3"}));
  EXPECT_EQ(QTR6MOUT(&area_, &merge.block), nullptr) << "stays at the end";
  EXPECT_EQ(merge.request(&area_, kSortEndRequest), 0);
  EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST(SortKeyTypes, EachCodeSetAndLibraryGetsItsTypeCode) {
  struct Case {
    uint8_t item;
    bool is_unsigned;
    // One expected code per column: the maker's code sets, Unicode with the registry library,
    // Unicode with the default one, and ANSI. Item 132 gives 177, 213, 213 and 161 in turn.
    uint8_t ebcdic, unicode_registry, unicode_collator, other;
  } cases[] = {
      {1, false, 199, 199, 199, 199},   {1, true, 173, 173, 173, 173},  {2, false, 194, 194, 194, 194},
      {2, true, 198, 198, 198, 198},    {8, false, 197, 197, 197, 197}, {12, false, 162, 162, 162, 162},
      {46, false, 162, 162, 162, 162},  {13, false, 164, 164, 164, 164}, {14, false, 165, 165, 165, 165},
      {15, false, 163, 163, 163, 163},  {16, false, 195, 195, 195, 195}, {17, false, 195, 195, 195, 195},
      {64, false, 194, 194, 194, 194},  {136, false, 193, 193, 193, 193}, {28, false, 177, 215, 161, 161},
      {129, false, 177, 215, 161, 161}, {192, false, 177, 215, 161, 161}, {132, false, 177, 213, 213, 161},
      {148, false, 177, 213, 213, 161}, {138, false, 255, 255, 255, 255}, {224, false, 255, 255, 255, 255},
      {3, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(c.item));
    EXPECT_EQ(key_type_code(c.item, c.is_unsigned, CODE_SET_MAKER, false, false, false), c.ebcdic);
    // The registry argument is true here and false above, yet the same column is expected: it
    // changes the code for Unicode, not for the maker's code sets.
    EXPECT_EQ(key_type_code(c.item, c.is_unsigned, CODE_SET_MAKER_LATIN, true, false, false), c.ebcdic);
    EXPECT_EQ(key_type_code(c.item, c.is_unsigned, CODE_SET_UNICODE, true, false, false), c.unicode_registry);
    EXPECT_EQ(key_type_code(c.item, c.is_unsigned, CODE_SET_UNICODE, false, false, false), c.unicode_collator);
    EXPECT_EQ(key_type_code(c.item, c.is_unsigned, CODE_SET_ANSI, true, false, false), c.other);
  }
  EXPECT_EQ(key_type_code(132, false, CODE_SET_UNICODE, false, true, false), 214) << "big-endian national";
  for (uint8_t item : {129, 130, 146, 192}) EXPECT_EQ(key_type_code(item, false, CODE_SET_ANSI, false, false, true), 202);
  EXPECT_EQ(key_type_code(28, false, CODE_SET_ANSI, false, false, true), 161) << "only those four take the table";
  // Orders 0 and 1 have codes of their own. The others listed give either 255 or 0, and the two
  // results must stay apart.
  std::map<uint8_t, uint8_t> orders = {{0, 0x10}, {1, 0x20}, {16, 255}, {19, 255}, {32, 255},
                                       {34, 255}, {48, 255}, {50, 255}, {2, 0}, {20, 0}};
  for (auto [order, code] : orders) EXPECT_EQ(key_order_code(order), code) << int(order);
}

TEST_F(StatementTest, CollatingTableOfTheProgramOrdersAlphanumericKeys) {
  uint8_t reversed[256];
  // Higher characters get lower weights: 'a' (97) becomes 158, 'b' 157 and 'c' 156, so an
  // ascending sort returns c, b, a.
  for (int i = 0; i < 256; ++i) reversed[i] = static_cast<uint8_t>(255 - i);
  CompiledSort sort(true, 1, kSortFixedLength, kReturnByRuntime);
  // Set before sort_records makes the start request. The block holds just a pointer, so the table
  // must outlive the statement.
  sort.block.collating_table = reversed;
  sort.key(1, 1, 129);
  EXPECT_EQ(sort_records(sort, {"b", "a", "c"}), (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
}  // namespace sortstatements_testing
