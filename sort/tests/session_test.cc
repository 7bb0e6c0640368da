// The session entries: the checks of rnoxopen, the calling order, handles
// and the session table, record lengths and variable records.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "sort/collator/sort_session.h"
#include "sort/tests/sort_caller.h"

namespace sort_testing {
namespace {

// One edit to a pair of blocks that is valid before it, and the result code rnoxopen must then
// give.
struct OpenCase {
  const char* what;
  std::function<void(SortParameterBlock&, SortKeyList&)> change;
  uint32_t code;
};

TEST(SessionOpenTest, ChecksOfTheCallersBlocks) {
  static const uint8_t table[256] = {};
  // Limits are tried on both sides: 21,484 bytes open and 21,485 do not, 16 merge inputs open and
  // 17 do not. For type 193 the length field is a mask and not a byte count, which is why 255 at
  // offset 99 of a 100-byte record is accepted while 20 bytes at offset 90 of a type 161 key are
  // refused.
  const OpenCase cases[] = {
      {"valid sort", [](auto&, auto&) {}, kSortOk},
      {"unknown kind", [](auto& p, auto&) { p.kind = 'x'; }, kSortBadParameter},
      {"relative format", [](auto& p, auto&) { p.format = 'r'; }, kSortRelativeFormat},
      {"unknown format", [](auto& p, auto&) { p.format = 'z'; }, kSortBadParameter},
      {"sort byte 8 not 3", [](auto& p, auto&) { p.sort_check = 2; }, kSortBadSortCheck},
      {"sort with merge inputs", [](auto& p, auto&) { p.merge_inputs = 1; }, kSortBadInputCount},
      {"merge without inputs", [](auto& p, auto&) { p.kind = 'm'; }, kSortBadParameter},
      {"merge of 17 inputs", [](auto& p, auto&) { p.kind = 'm'; p.merge_inputs = 17; }, kSortBadInputCount},
      {"merge of 16 inputs", [](auto& p, auto&) { p.kind = 'm'; p.merge_inputs = 16; }, kSortOk},
      {"merge area above 64 KiB", [](auto& p, auto&) { p.kind = 'm'; p.merge_inputs = 16; p.record_length = 4000; },
       kSortBadInputCount},
      {"record length 0", [](auto& p, auto&) { p.record_length = 0; }, kSortBadParameter},
      {"record length 21,484", [](auto& p, auto&) { p.record_length = 21484; }, kSortOk},
      {"record length 21,485", [](auto& p, auto&) { p.record_length = 21485; }, kSortBadLength},
      {"variable 21,484 keeping order", [](auto& p, auto&) { p.format = 'v'; p.record_length = 21484; p.options = 1; },
       kSortOk},
      {"memory below the minimum", [](auto& p, auto&) { p.memory_size = 30000; }, kSortBadParameter},
      {"memory at the minimum", [](auto& p, auto&) { p.memory_size = 36864; }, kSortOk},
      {"memory word set without a size", [](auto& p, auto&) { p.memory_zero = 1; }, kSortMemoryWordSet},
      {"unknown code kind", [](auto& p, auto&) { p.code_kind = 240; }, kSortBadParameter},
      {"65 keys", [](auto&, auto& k) { k.count = 65; }, kSortBadKey},
      {"no keys", [](auto&, auto& k) { k.count = 0; }, kSortBadKey},
      {"unknown key type", [](auto&, auto& k) { k.keys[0].type = 160; }, kSortBadKey},
      {"unknown order", [](auto&, auto& k) { k.keys[0].order = 0x30; }, kSortBadKey},
      {"offset at the record length", [](auto&, auto& k) { k.keys[0].offset = 100; }, kSortBadKey},
      {"key beyond the record", [](auto&, auto& k) { k.keys[0] = key(90, 20); }, kSortBadKey},
      {"key longer than the record", [](auto&, auto& k) { k.keys[0].length = 101; }, kSortBadKey},
      {"mask 0", [](auto&, auto& k) { k.keys[0] = key(0, 0, 193); }, kSortBadKey},
      {"mask 256", [](auto&, auto& k) { k.keys[0] = key(0, 256, 193); }, kSortBadKey},
      {"mask 255", [](auto&, auto& k) { k.keys[0] = key(99, 255, 193); }, kSortOk},
      {"float of 6 bytes", [](auto&, auto& k) { k.keys[0] = key(0, 6, 195); }, kSortBadKey},
      {"packed of 33 bytes", [](auto&, auto& k) { k.keys[0] = key(0, 33, 197); }, kSortBadKey},
      {"collating table missing", [](auto&, auto& k) { k.keys[0] = key(0, 4, 202); }, kSortBadKey},
      {"collating table given", [](auto&, auto& k) { k.keys[0] = key(0, 4, 202); k.keys[0].collating_table = table; },
       kSortOk},
  };
  for (const OpenCase& c : cases) {
    // The blocks are built anew for each case, because change edits them in place and an earlier
    // fault would otherwise hide the one under test.
    SortParameterBlock parameters = sort_parameters(100);
    SortKeyList keys = key_list({key(0, 10)});
    c.change(parameters, keys);
    Session session;
    int32_t rc = session.open(parameters, keys);
    EXPECT_EQ(session.result.result, c.code) << c.what;
    EXPECT_EQ(rc, c.code == kSortOk ? 0 : -1) << c.what;
    // A refused open still hands out a handle, so the caller has to close the session after an
    // error too.
    EXPECT_NE(session.result.handle, 0u) << c.what;
    // Close answers 1 for the valid cases as well, since their output was not read to its end.
    EXPECT_EQ(session.close(), 1) << c.what;
    EXPECT_EQ(session.result.handle, 0u) << c.what;
  }
}

TEST(SessionOpenTest, MemorySizeIsCappedAndTheEntryVectorFilled) {
  SortParameterBlock parameters = sort_parameters(100);
  parameters.memory_size = 100000;
  Session session;
  ASSERT_EQ(session.open(parameters, key_list({key(0, 10)})), 0);
  auto* inner = recordcollator::find_session(session.result.handle);
  ASSERT_NE(inner, nullptr);
  // A request of 100,000 bytes is cut to 73,728 instead of being refused, and open still answers
  // 0.
  EXPECT_EQ(inner->master.memory_sizes[2], 73728u);
  EXPECT_EQ(session.entries.put, &rnoxput);
  EXPECT_EQ(session.entries.get, &rnoxget);
  EXPECT_EQ(session.entries.merge, &rnoxmrge);
}

TEST(SessionTableTest, LiveHandleHundredSessionsAndStaleHandles) {
  Session first;
  ASSERT_EQ(first.open(sort_parameters(4), key_list({key(0, 4)})), 0);
  uint32_t handle = first.result.handle;
  // The result block still carries the live handle. Open refuses it and leaves the handle in
  // place, so the caller can go on using the first session.
  EXPECT_EQ(first.open(sort_parameters(4), key_list({key(0, 4)})), -1);
  EXPECT_EQ(first.result.result, kSortSessionLive);
  EXPECT_EQ(first.result.handle, handle);
  EXPECT_EQ(first.put("abcd"), 0);  // the open session is untouched

  std::vector<std::unique_ptr<Session>> more;
  // Counting starts at 1 because first already holds a session; the 99 opened here bring the total
  // to 100, and the next open fails.
  for (int i = 1; i < 100; ++i) {
    more.push_back(std::make_unique<Session>());
    ASSERT_EQ(more.back()->open(sort_parameters(4), key_list({key(0, 4)})), 0) << i;
  }
  Session extra;
  // Unlike a failed check of the blocks, which gives -1 and a handle, a full table gives -2 and
  // handle 0, so the destructor of extra has nothing to close.
  EXPECT_EQ(extra.open(sort_parameters(4), key_list({key(0, 4)})), -2);
  EXPECT_EQ(extra.result.result, kSortNoMemory);
  EXPECT_EQ(extra.result.handle, 0u);
  // Destroying the sessions closes them through their destructors, which makes room in the table
  // again.
  more.clear();

  // A result block that outlived its session: unknown, even when a new
  // session takes the same slot.
  ASSERT_EQ(first.close(), 1);
  Session next;
  ASSERT_EQ(next.open(sort_parameters(4), key_list({key(0, 4)})), 0);
  EXPECT_NE(next.result.handle, handle);
  // This block shares nothing with first but the old handle number. All four entries must refuse
  // it, although a session with another handle is open by now.
  SortResultBlock stale{};
  stale.handle = handle;
  stale.record_type = kSortEnd;
  EXPECT_EQ(rnoxput(&stale), -1);
  EXPECT_EQ(stale.result, kSortUnknownHandle);
  EXPECT_EQ(rnoxget(&stale), -1);
  EXPECT_EQ(rnoxmrge(&stale), -1);
  EXPECT_EQ(rnoxclse(0, nullptr, nullptr, &stale), -1);
  EXPECT_EQ(stale.result, kSortUnknownHandle);
}

TEST(SessionOrderTest, CallsOutOfOrderAndRecordChecks) {
  Session s;
  ASSERT_EQ(s.open(sort_parameters(4), key_list({key(0, 4)})), 0);
  Record r;
  EXPECT_EQ(s.get(&r), -1);
  EXPECT_EQ(s.result.result, kSortGetOutOfOrder);
  EXPECT_EQ(rnoxmrge(&s.result), -1);
  EXPECT_EQ(s.result.result, kSortMergeOutOfOrder);
  EXPECT_EQ(s.put("abc"), -1);
  EXPECT_EQ(s.result.result, kSortBadLength);
  // Set by hand and sent straight to rnoxput, because Session::put would overwrite both the record
  // pointer and the type.
  s.result.record = nullptr;
  s.result.record_type = kSortRecord;
  EXPECT_EQ(rnoxput(&s.result), -1);
  EXPECT_EQ(s.result.result, kSortNullRecord);
  s.result.record_type = 0x12;
  EXPECT_EQ(rnoxput(&s.result), -1);
  EXPECT_EQ(s.result.result, kSortPutOutOfOrder);
  // The refused calls above leave the session usable, and none of them counts as input:
  // input_count is 2 after these two records.
  EXPECT_EQ(s.put("dcba"), 0);
  EXPECT_EQ(s.put("abcd"), 0);
  EXPECT_EQ(s.result.input_count, 2u);
  EXPECT_EQ(s.end_input(), 1);
  EXPECT_EQ(s.put("abcd"), -1);
  EXPECT_EQ(s.result.result, kSortPutOutOfOrder);
  ASSERT_EQ(s.get(&r), 0);
  EXPECT_EQ(r, "abcd");
  EXPECT_EQ(s.result.record_type, kSortRecord);
  // Closing before the end discards the rest.
  EXPECT_EQ(s.close(), 1);
  // The return value 1 tells of the early close, while the result code stays kSortOk. The counts
  // can still be read afterwards: two records in, one out.
  EXPECT_EQ(s.result.result, kSortOk);
  EXPECT_EQ(s.result.input_count, 2u);
  EXPECT_EQ(s.result.output_count, 1u);

  Session t;
  ASSERT_EQ(t.open(sort_parameters(4), key_list({key(0, 4)})), 0);
  EXPECT_EQ(t.end_input(), 1);  // no records: the output ends at once
  EXPECT_EQ(t.get(&r), 1);
  EXPECT_EQ(t.result.record_type, kSortEnd);
  // The end is reported once with 1; asking again is a call out of order.
  EXPECT_EQ(t.get(&r), -1);
  EXPECT_EQ(t.result.result, kSortGetOutOfOrder);
  // Close answers 0 here because the output was read to its end, even though it held no record.
  EXPECT_EQ(t.close(), 0);
  EXPECT_EQ(t.result.handle, 0u);

  Session m;
  ASSERT_EQ(m.open(merge_parameters(4, 2), key_list({key(0, 4)})), 0);
  EXPECT_EQ(m.put("abcd"), -1);
  EXPECT_EQ(m.result.result, kSortPutOutOfOrder);
  // end_input goes through the put entry, so a merge session refuses it just as it refuses a
  // record.
  EXPECT_EQ(m.end_input(), -1);
}

TEST(SessionRecordsTest, VariableRecordsCompareShortKeysAsZerosAndKeepTheirLength) {
  // Key at bytes 5 to 19 of records up to 30 bytes long.
  Session s;
  ASSERT_EQ(s.open(sort_parameters(30, 'v'), key_list({key(5, 15)})), 0);
  // The first five bytes are outside the key and would give another order. From byte 5 on, in[3]
  // has ten zeros and then 0x01, in[0] has fifteen 0x01, and in[1] and in[2] both start with
  // "ccccc". in[1] ends there and counts as zeros from byte 10, so it comes before in[2] with its
  // 'x' bytes.
  std::vector<Record> in = {Record("aaaaa") + Record(15, '\x01'), "bbbbbccccc", "zzzzzccccc" + Record(20, 'x'),
                            Record("ddddd") + Record(10, '\0') + "\x01"};
  uint32_t code;
  std::vector<Record> out = s.sort(in, &code);
  EXPECT_EQ(code, 0u);
  // "ccccc" then zeros: after the key of zeros with 0x01 at byte 15 ... order by bytes 5-19.
  std::vector<Record> expected = {in[3], in[0], in[1], in[2]};
  EXPECT_EQ(out, expected);
  // The zeros serve the comparison only; the 10-byte record comes out with 10 bytes.
  EXPECT_EQ(out[2].size(), 10u);
  EXPECT_EQ(s.put("x"), -1);
  Session t;
  ASSERT_EQ(t.open(sort_parameters(30, 'v'), key_list({key(0, 5)})), 0);
  // 30 is the upper limit for a variable record, so 31 bytes are refused, while the empty record
  // below is accepted.
  EXPECT_EQ(t.put(Record(31, 'a')), -1);
  EXPECT_EQ(t.result.result, kSortBadLength);
  EXPECT_EQ(t.put(""), 0);
}

}  // namespace
}  // namespace sort_testing
