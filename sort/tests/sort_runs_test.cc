// Sorting through memory, runs on the work file and merge passes, against a
// reference order; the work file's life; GNU sort as a peer for byte keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "sort/collator/sort_engine.h"
#include "sort/collator/sort_session.h"
#include "sort/tests/sort_caller.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace sort_testing {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// The order in which the keys arrive, which decides how many runs a sort writes.
enum class Pattern { kRandom, kAscending, kDescending, kAllEqual };

// Records of `size` bytes: a 6-byte key over a small alphabet (many ties),
// then the arrival number, then filler.
std::vector<Record> make_records(size_t count, size_t size, Pattern pattern, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Record> records;
  for (size_t i = 0; i < count; ++i) {
    Record key(6, 'a');
    if (pattern == Pattern::kRandom) {
      // Four letters in six places give 4,096 keys, so 12,000 records hold about three to a key.
      for (char& c : key) c = static_cast<char>('a' + random() % 4);
    } else if (pattern != Pattern::kAllEqual) {
      size_t v = pattern == Pattern::kAscending ? i : count - i;
      // Writes v in base 26 with the last digit first, so that byte order equals number order: 27
      // becomes "aaaabb". Six digits reach 308,915,775, far above the counts used here, so no key
      // wraps round.
      for (int k = 5; k >= 0; --k, v /= 26) key[k] = static_cast<char>('a' + v % 26);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%08zu", i);
    Record r = key + number;
    // Key and number take 14 bytes. A smaller size would cut the arrival number, which is what
    // tells records with equal keys apart.
    r.resize(size, '.');
    records.push_back(r);
  }
  return records;
}

std::vector<Record> reference(std::vector<Record> records, bool descending) {
  // The stable sort keeps ties in arrival order. Descending turns the comparison round and not the
  // finished list, so ties stay in arrival order there too, as the order-keeping option requires.
  std::stable_sort(records.begin(), records.end(), [descending](const Record& a, const Record& b) {
    int c = a.compare(0, 6, b, 0, 6);
    return descending ? c > 0 : c < 0;
  });
  return records;
}

size_t files_in(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// budget goes into RANOX_MEMORY for the length of the case, and keep_order decides how strictly
// the output is compared.
struct SortCase {
  const char* what;
  const char* budget;
  size_t count;
  size_t size;
  Pattern pattern;
  bool keep_order;
  bool descending;
};

TEST(SortRunsTest, OrdersThroughMemoryRunsAndMergePasses) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  // The cases with passes put 12,000 * 100 = 1,200,000 bytes through a budget of 40,000; the
  // largest records put 193,356 bytes through 73,728.
  const SortCase cases[] = {
      {"in memory", nullptr, 3000, 16, Pattern::kRandom, true, false},
      {"in memory, descending", nullptr, 3000, 16, Pattern::kRandom, true, true},
      {"two runs", "40000", 2000, 16, Pattern::kRandom, true, false},
      {"runs and passes", "40000", 12000, 100, Pattern::kRandom, true, false},
      {"runs and passes, descending", "40000", 12000, 100, Pattern::kRandom, true, true},
      {"all equal through passes", "40000", 12000, 100, Pattern::kAllEqual, true, false},
      {"descending input", "40000", 12000, 100, Pattern::kDescending, true, false},
      {"without order-keeping", "40000", 12000, 100, Pattern::kRandom, false, false},
      {"largest records, one per block", "73728", 9, 21484, Pattern::kRandom, true, false},
  };
  unsigned seed = 1;
  for (const SortCase& c : cases) {
    ScopedEnv budget("RANOX_MEMORY", c.budget);
    std::vector<Record> records = make_records(c.count, c.size, c.pattern, seed++);
    Session s;
    ASSERT_EQ(s.open(sort_parameters(static_cast<uint32_t>(c.size), 'f', c.keep_order ? kSortOptionKeepOrder : 0),
                     key_list({key(0, 6, 161, c.descending ? 0x20 : 0x10)})),
              0);
    uint32_t code;
    std::vector<Record> out = s.sort(records, &code);
    EXPECT_EQ(code, 0u) << c.what;
    std::vector<Record> expected = reference(records, c.descending);
    if (c.keep_order) {
      EXPECT_TRUE(out == expected) << c.what;
    } else {
      // Equal keys may leave in any order: compare keys, and the records as sets.
      ASSERT_EQ(out.size(), expected.size()) << c.what;
      for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i].substr(0, 6), expected[i].substr(0, 6)) << c.what;
      // Sorting both sides by the whole record makes them comparable whatever the order of ties.
      // The arrival numbers make each record unique, so a lost or doubled one shows up.
      std::sort(out.begin(), out.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_TRUE(out == expected) << c.what;
    }
    EXPECT_EQ(s.close(), 0) << c.what;
    // The counts are read after close, which leaves them in the result block.
    EXPECT_EQ(s.result.input_count, c.count) << c.what;
    EXPECT_EQ(s.result.output_count, c.count) << c.what;
    EXPECT_EQ(files_in(folder.path()), 0u) << c.what;
  }
}

// The runs a sort wrote by the end of its input.
size_t runs_after_input(const std::vector<Record>& records) {
  // The engine belongs to the open session, so the count is taken before s goes out of scope and
  // closes it.
  Session s;
  EXPECT_EQ(s.open(sort_parameters(100), key_list({key(0, 6)})), 0);
  for (const Record& r : records) EXPECT_EQ(s.put(r), 0);
  EXPECT_EQ(s.end_input(), 1);
  auto* session = recordcollator::find_session(s.result.handle);
  auto* engine = static_cast<recordcollator::SortEngine*>(session->master.context);
  return engine->runs_written();
}

TEST(SortRunsTest, InputInOrderMakesOneRunAndTheWorkFileHasNoName) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  ScopedEnv budget("RANOX_MEMORY", "40000");
  // Both inputs are 500,000 bytes, more than twelve times the budget. Only the arrival order
  // differs, and with it the number of runs.
  EXPECT_EQ(runs_after_input(make_records(5000, 100, Pattern::kAscending, 0)), 1u);
  EXPECT_GT(runs_after_input(make_records(5000, 100, Pattern::kDescending, 0)), 10u);

  // The records that fit in memory never touch the disk; one more does.
  size_t held = recordcollator::plan_sort(40000, recordcollator::slot_size(100, false)).run_records;
  Session fits;
  ASSERT_EQ(fits.open(sort_parameters(100), key_list({key(0, 6)})), 0);
  std::vector<Record> records = make_records(held + 1, 100, Pattern::kRandom, 5);
  // held was computed with the same budget, record size and missing order-keeping option as this
  // session. If one of them changes on one side only, the edge tested here moves.
  for (size_t i = 0; i < held; ++i) ASSERT_EQ(fits.put(records[i]), 0);
  auto* fits_engine = static_cast<recordcollator::SortEngine*>(
      recordcollator::find_session(fits.result.handle)->master.context);
  EXPECT_EQ(fits_engine->work_file(), nullptr);
  ASSERT_EQ(fits.put(records[held]), 0);
  EXPECT_NE(fits_engine->work_file(), nullptr);

  // While a sort runs on its work file, the folder shows nothing.
  Session s;
  ASSERT_EQ(s.open(sort_parameters(100), key_list({key(0, 6)})), 0);
  for (const Record& r : make_records(2000, 100, Pattern::kRandom, 3)) ASSERT_EQ(s.put(r), 0);
  auto* session = recordcollator::find_session(s.result.handle);
  auto* engine = static_cast<recordcollator::SortEngine*>(session->master.context);
  ASSERT_NE(engine->work_file(), nullptr);
  // rfind with position 0 tests for a prefix. The engine still knows the path of its work file
  // although the folder lists no entry: on POSIX systems an open file can be used without a name.
  EXPECT_EQ(engine->work_file()->path().rfind(folder.path().string() + "/~SRT", 0), 0u);
  EXPECT_EQ(files_in(folder.path()), 0u);
}

TEST(SortRunsTest, MergePassesWriteIntoTheBlocksTheirInputsReleased) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  ScopedEnv budget("RANOX_MEMORY", "40000");
  const size_t count = 12000;
  std::vector<Record> records = make_records(count, 100, Pattern::kRandom, 21);
  Session s;
  ASSERT_EQ(s.open(sort_parameters(100), key_list({key(0, 6)})), 0);
  for (const Record& r : records) ASSERT_EQ(s.put(r), 0);
  ASSERT_EQ(s.end_input(), 1);
  auto* engine = static_cast<recordcollator::SortEngine*>(
      recordcollator::find_session(s.result.handle)->master.context);
  recordcollator::SortPlan plan = recordcollator::plan_sort(40000, recordcollator::slot_size(100, false));
  size_t intake_runs = count / plan.run_records;
  // Up to final_order runs could be merged straight into the output; only with more of them does a
  // pass write to the work file, and without one the bound below would prove nothing.
  ASSERT_GT(intake_runs, plan.final_order);  // passes were needed
  // Every record in a block of its own run, plus the blocks in flight.
  size_t bound = (count + plan.records_per_block - 1) / plan.records_per_block + intake_runs + plan.pass_order + 1;
  // The bound adds the blocks for all records, rounded up, one part-filled block for each run, and
  // one block for each input of a pass plus its output. With 7 records to a block, 12,000 records
  // would need 12,006 / 7 = 1,715. A pass that wrote only to new blocks would add about as many
  // again.
  EXPECT_LE(engine->work_file_blocks(), bound);
  Record r, previous;
  size_t n = 0;
  while (s.get(&r) == 0) {
    // previous is empty at first, which orders before any key, so the first record passes.
    EXPECT_LE(previous.substr(0, 6), r.substr(0, 6));
    previous = r;
    ++n;
  }
  EXPECT_EQ(n, count);
}

TEST(SortRunsTest, SessionsOnTwoThreadsDoNotMeet) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  ScopedEnv budget("RANOX_MEMORY", "40000");
  std::vector<Record> records[2] = {make_records(4000, 100, Pattern::kRandom, 11),
                                    make_records(4000, 100, Pattern::kDescending, 12)};
  std::vector<Record> outputs[2];
  uint32_t codes[2];
  // Each thread has a session of its own and writes only to the elements of its index, so the test
  // needs no lock. The folder and the environment are shared; they are set before the threads
  // start and restored after both are joined.
  auto work = [&](int i) {
    Session s;
    if (s.open(sort_parameters(100, 'f', kSortOptionKeepOrder), key_list({key(0, 6)})) != 0) return;
    outputs[i] = s.sort(records[i], &codes[i]);
  };
  std::thread first(work, 0), second(work, 1);
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(codes[i], 0u);
    EXPECT_TRUE(outputs[i] == reference(records[i], false)) << i;
  }
}

TEST(SortRunsTest, ByteKeysAgreeWithGnuSort) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  ScopedEnv budget("RANOX_MEMORY", "100000");
  // Lines of 40 bytes, newline last, keys of printable bytes (ties included).
  std::mt19937 random(7);
  std::vector<Record> records;
  for (int i = 0; i < 20000; ++i) {
    Record r(39, ' ');
    // Seven places of three letters give 2,187 beginnings for 20,000 records, about nine to each,
    // so many comparisons are decided in the last three key bytes. The characters 33 to 126
    // include neither blank nor newline, so one record stays one line and one field.
    for (int k = 0; k < 10; ++k) r[k] = static_cast<char>(k < 7 ? 'A' + random() % 3 : 33 + random() % 94);
    for (int k = 10; k < 39; ++k) r[k] = static_cast<char>(33 + random() % 94);
    records.push_back(r + "\n");
  }
  std::string input = folder.file("in.txt");
  {
    // The inner scope closes the file, and so writes out its buffer, before sort reads it.
    std::ofstream file(input, std::ios::binary);
    for (const Record& r : records) file << r;
  }
  // LC_ALL=C compares bytes instead of using a locale's order. -s keeps lines with equal keys in
  // input order, matching kSortOptionKeepOrder, and the key is the first ten characters, as in
  // key(0, 10).
  std::string command = "LC_ALL=C sort -s -k1.1,1.10 " + input;
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string expected;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) expected.append(buffer, n);
  // The pipe has been read to its end by now, and a status of 0 shows that sort ran through;
  // otherwise expected could be cut short.
  ASSERT_EQ(pclose(pipe), 0);

  Session s;
  ASSERT_EQ(s.open(sort_parameters(40, 'f', kSortOptionKeepOrder), key_list({key(0, 10)})), 0);
  uint32_t code;
  std::vector<Record> out = s.sort(records, &code);
  ASSERT_EQ(code, 0u);
  std::string got;
  for (const Record& r : out) got += r;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 800,000 bytes.
  EXPECT_TRUE(got == expected);
}

}  // namespace
}  // namespace sort_testing
