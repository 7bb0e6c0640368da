// Malformed blocks and calls in random order: every call answers with a
// result code of the interface and nothing crashes (the sanitizer build
// watches every access).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/os/libraries/dynamic_library.h"
#include "sort/tests/sort_caller.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace sort_testing {
namespace {

// Includes 0 for success. A new result code in the interface has to be added here, or the rounds
// that meet it fail.
const std::set<uint32_t> kKnownCodes = {0,   51,  52,  53,  54,  56,  59,  62,  100, 101, 102, 103, 110,
                                        111, 112, 113, 114, 208, 212, 214, 224, 250};

// Makes one to four changes, which may fall on the same byte. size must not be 0, as it is the
// divisor that picks the byte.
void mutate(std::mt19937& random, uint8_t* bytes, size_t size) {
  int changes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < changes; ++i) {
    uint8_t& b = bytes[random() % size];
    // A change is a random byte, a single flipped bit, or one of the extremes 0 and 0xFF.
    switch (random() % 3) {
      case 0: b = static_cast<uint8_t>(random()); break;
      case 1: b ^= static_cast<uint8_t>(1u << (random() % 8)); break;
      default: b = random() % 2 ? 0 : 0xFF; break;
    }
  }
}

TEST(MutationTest, MalformedBlocksAndCallsAlwaysGiveAResultCode) {
  testing_support::TempDir folder;
  testing_support::ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  testing_support::ScopedEnv budget("RANOX_MEMORY", "40000");
  static const uint8_t table[256] = {};
  // The fixed seed repeats the same sequence on each run, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 random(51);
  for (int round = 0; round < 200; ++round) {
    // Rounds divisible by 3 merge three inputs; of the rest, odd rounds sort variable records and
    // even ones fixed: round 1 is 'v', round 2 'f', round 3 a merge.
    SortParameterBlock parameters = round % 3 == 0 ? merge_parameters(24, 3) : sort_parameters(24, round % 2 ? 'v' : 'f');
    parameters.options = static_cast<uint8_t>(random() % 2);
    SortKeyList keys = key_list({key(0, 4), key(4, 2, 194, 0x20), key(6, 3, 197), key(10, 4, 202), key(14, 3, 163)});
    // Key 3 has type 202, which rnoxopen refuses without a collating table.
    keys.keys[3].collating_table = table;
    // Mutate the parameter block or the key list, leaving the table address alone.
    if (random() % 2) {
      mutate(random, reinterpret_cast<uint8_t*>(&parameters), sizeof parameters);
    } else {
      size_t key_index = random() % 6;
      uint8_t* at = key_index == 5 ? reinterpret_cast<uint8_t*>(&keys.count)
                                   : reinterpret_cast<uint8_t*>(&keys.keys[key_index]);
      // The mutated range stops before the pointer: the callee cannot tell a random address from a
      // real table and would read through it.
      mutate(random, at, key_index == 5 ? 4 : offsetof(SortKeyEntry, collating_table));
    }
    // The cut comes after the mutation, which can make the length huge, and before open, so that
    // the session and the record buffer below agree on it.
    parameters.record_length = std::min<uint32_t>(parameters.record_length, 4096);  // keeps rounds fast
    Session s;
    int32_t rc = s.open(parameters, keys);
    ASSERT_TRUE(rc == 0 || rc == -1 || rc == -2) << round;
    ASSERT_TRUE(kKnownCodes.count(s.result.result)) << round << ": " << s.result.result;
    Record record(std::min<uint32_t>(parameters.record_length, 4096), 'r');
    for (int call = 0; call < 300; ++call) {
      for (char& c : record) c = static_cast<char>(random() % 4 ? 'a' + random() % 3 : random());
      s.result.record = random() % 50 ? record.data() : nullptr;
      s.result.record_length = random() % 20 ? static_cast<uint32_t>(record.size()) : static_cast<uint32_t>(random() % 64);
      s.result.record_type = random() % 30 ? kSortRecord : random() % 2 ? kSortEnd : static_cast<uint8_t>(random());
      // Seven times in eight the input number stays as the last call left it, so that merges make
      // progress; otherwise it is 0 to 4, where 3 and 4 do not exist in a three-input merge.
      s.result.merge_input = static_cast<int16_t>(random() % 8 ? s.result.merge_input : random() % 5);
      switch (random() % 10) {
        // get can change the length of record, and the following calls then send a record of that
        // length.
        case 0: rc = s.get(&record); break;
        case 1: rc = rnoxmrge(&s.result); break;
        default: rc = parameters.kind == 'm' ? rnoxmrge(&s.result) : rnoxput(&s.result); break;
      }
      ASSERT_TRUE(rc >= -1 && rc <= 1) << round;
      ASSERT_TRUE(kKnownCodes.count(s.result.result)) << round << ": " << s.result.result;
    }
    // An open that answered -2 may leave no handle, and then there is nothing to close.
    if (s.result.handle != 0) {
      rc = s.close();
      ASSERT_TRUE(rc == 0 || rc == 1) << round;
    }
  }
}

TEST(LoadTest, CallersFindTheEntriesInTheLibraryByName) {
  auto* library = platform::os::load_library("recordcollator");
  ASSERT_NE(library, nullptr) << platform::os::last_library_error();
  auto* open = platform::os::find_entry<decltype(&rnoxopen)>(library, "rnoxopen");
  auto* close = platform::os::find_entry<decltype(&rnoxclse)>(library, "rnoxclse");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  SortParameterBlock parameters = sort_parameters(3);
  SortKeyList keys = key_list({key(0, 3, 161, 0x20)});
  // Only open and close are looked up by name; put and get are reached through the vector that
  // open fills in.
  SortEntryVector entries{};
  SortResultBlock result{};
  ASSERT_EQ(open(0, &entries, &parameters, &result, &keys, nullptr, nullptr), 0);
  for (const char* r : {"abc", "xyz", "mno"}) {
    result.record = r;
    result.record_length = 3;
    result.record_type = kSortRecord;
    ASSERT_EQ(entries.put(&result), 0);
  }
  result.record_type = kSortEnd;
  ASSERT_EQ(entries.put(&result), 1);
  std::string out;
  while (entries.get(&result) == 0) out.append(static_cast<const char*>(result.record), result.record_length);
  EXPECT_EQ(out, "xyzmnoabc");
  EXPECT_EQ(close(0, &entries, nullptr, &result), 0);
  // The entries vector points into the library, so it is unloaded only after the last call.
  platform::os::free_library(library);
}

}  // namespace
}  // namespace sort_testing
