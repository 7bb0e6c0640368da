// The merge of presorted inputs through rnoxmrge: the order in which the
// engine asks for its inputs, the merged output, and its failures.
#include <gtest/gtest.h>

#include <map>

#include "sort/tests/sort_caller.h"

namespace sort_testing {
namespace {

// Plays the caller of a merge: gives each input's records when asked and
// collects the output and the inputs asked for.
struct MergeRun {
  std::vector<int> asked;
  std::vector<Record> out;
  int32_t last_rc = 0;
  uint32_t code = 0;
};

MergeRun merge(Session& s, const std::vector<std::vector<Record>>& inputs) {
  MergeRun run;
  std::vector<size_t> next(inputs.size(), 0);
  int input = 0;
  for (;;) {
    const std::vector<Record>& records = inputs[input];
    s.result.merge_input = static_cast<int16_t>(input);
    if (next[input] < records.size()) {
      s.result.record = records[next[input]].data();
      s.result.record_length = static_cast<uint32_t>(records[next[input]].size());
      s.result.record_type = kSortRecord;
      ++next[input];
    } else {
      s.result.record_type = kSortEnd;
    }
    run.last_rc = rnoxmrge(&s.result);
    if (run.last_rc != 0) {
      run.code = s.result.result;
      return run;
    }
    if (s.result.merge_record != nullptr) {
      run.out.emplace_back(static_cast<const char*>(s.result.merge_record), s.result.merge_record_length);
    }
    input = s.result.merge_input;
    run.asked.push_back(input);
  }
}

TEST(MergeTest, AsksForEachInputInTurnThenForTheWinnersInput) {
  Session s;
  ASSERT_EQ(s.open(merge_parameters(4, 3, kSortOptionKeepOrder), key_list({key(0, 2)})), 0);
  MergeRun run = merge(s, {{"aa00", "cc00"}, {"aa01", "bb01"}, {"ab02"}});
  EXPECT_EQ(run.last_rc, 1);
  EXPECT_EQ(run.code, kSortOk);
  // Inputs 1 and 2 are asked for before the first record comes out.
  ASSERT_GE(run.asked.size(), 2u);
  EXPECT_EQ(run.asked[0], 1);
  EXPECT_EQ(run.asked[1], 2);
  std::vector<Record> expected = {"aa00", "aa01", "ab02", "bb01", "cc00"};
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(s.result.input_count, 5u);
  EXPECT_EQ(s.result.output_count, 5u);
  EXPECT_EQ(s.close(), 0);
}

TEST(MergeTest, EqualKeysLeaveInInputOrderWithManyInputs) {
  std::vector<std::vector<Record>> inputs(16);
  std::vector<Record> expected;
  for (int key = 0; key < 5; ++key) {
    for (int i = 0; i < 16; ++i) {
      char r[5];
      std::snprintf(r, sizeof r, "%c%03d", 'a' + key, i);
      if ((i + key) % 3 != 0) {
        inputs[i].push_back(r);
        expected.push_back(r);
      }
    }
  }
  Session s;
  ASSERT_EQ(s.open(merge_parameters(4, 16, kSortOptionKeepOrder), key_list({key(0, 1)})), 0);
  MergeRun run = merge(s, inputs);
  EXPECT_EQ(run.last_rc, 1);
  EXPECT_EQ(run.out, expected);
}

TEST(MergeTest, EdgeCases) {
  {  // every input ends at once
    Session s;
    ASSERT_EQ(s.open(merge_parameters(4, 3), key_list({key(0, 4)})), 0);
    MergeRun run = merge(s, {{}, {}, {}});
    EXPECT_EQ(run.last_rc, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(s.close(), 0);
  }
  {  // an input out of order
    Session s;
    ASSERT_EQ(s.open(merge_parameters(4, 2), key_list({key(0, 4)})), 0);
    MergeRun run = merge(s, {{"bbbb", "cccc"}, {"cccc", "aaaa"}});
    EXPECT_EQ(run.last_rc, -1);
    EXPECT_EQ(run.code, kSortNotInOrder);
    EXPECT_EQ(s.close(), 1);
  }
  {  // the first call names another input than 0, a later one another than asked
    Session s;
    ASSERT_EQ(s.open(merge_parameters(4, 2), key_list({key(0, 4)})), 0);
    s.result.merge_input = 1;
    s.result.record_type = kSortEnd;
    EXPECT_EQ(rnoxmrge(&s.result), -1);
    EXPECT_EQ(s.result.result, kSortWrongInput);
    s.result.merge_input = 0;
    s.result.record = "abcd";
    s.result.record_length = 4;
    s.result.record_type = kSortRecord;
    ASSERT_EQ(rnoxmrge(&s.result), 0);
    EXPECT_EQ(s.result.merge_input, 1);
    EXPECT_EQ(s.result.merge_record, nullptr);
    s.result.merge_input = 0;
    EXPECT_EQ(rnoxmrge(&s.result), -1);
    EXPECT_EQ(s.result.result, kSortWrongInput);
    s.result.merge_input = 1;
    s.result.record_length = 3;
    EXPECT_EQ(rnoxmrge(&s.result), -1);
    EXPECT_EQ(s.result.result, kSortBadLength);
    s.result.record_type = 0x20;
    EXPECT_EQ(rnoxmrge(&s.result), -1);
    EXPECT_EQ(s.result.result, kSortMergeOutOfOrder);
    Record r;
    EXPECT_EQ(s.get(&r), -1);
    EXPECT_EQ(s.result.result, kSortGetOutOfOrder);
  }
}

}  // namespace
}  // namespace sort_testing
