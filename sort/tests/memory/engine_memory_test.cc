// The heap a sort takes, counted at every operator new of this program,
// against the engine's memory budget: records held and their index, the
// sort's buffer, the work file's readers and writer, the engine and its
// session all come out of it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "sort/tests/sort_caller.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

// Each block carries its size in front, so that a delete knows what it gives back.
constexpr size_t kHeader = 16;
// live_bytes sums the sizes asked for, without the 16 header bytes, and peak_bytes holds its
// highest value since the last reset. Both are atomic because operator new can run on several
// threads at once.
std::atomic<size_t> live_bytes{0}, peak_bytes{0};

void* counted_new(size_t size) {
  void* block = std::malloc(size + kHeader);
  // Nothing has been counted yet, so a failed allocation leaves both counters as they were. The
  // throwing operator turns this null into bad_alloc, and the nothrow forms hand it on.
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = size;
  size_t now = live_bytes.fetch_add(size) + size;
  size_t peak = peak_bytes.load();
  // A failed exchange reloads peak with the stored value, so the loop ends once this thread has
  // raised the peak or another has raised it at least as far.
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  live_bytes.fetch_sub(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

// The new and delete forms are replaced together because counted_delete reads the size 16 bytes
// before the pointer; a block that did not come from counted_new has no such header.
void* operator new(size_t size) {
  if (void* p = counted_new(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return counted_new(size); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, size_t) noexcept { counted_delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_delete(p); }

namespace sort_testing {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

struct MemoryCase {
  const char* what;
  const char* budget;
  size_t budget_bytes;
  size_t count;
  size_t size;
  uint8_t options;
};

TEST(EngineMemoryTest, ASortNeverHoldsMoreThanItsBudget) {
  TempDir folder;
  ScopedEnv tmpdir("RANOX_TMPDIR", folder.path().c_str());
  // The first case holds 500,000 bytes of records against a budget of 1,048,576; the last puts 40
  // * 21,484 = 859,360 bytes through 200,000.
  const MemoryCase cases[] = {
      {"in memory", "1M", 1 << 20, 5000, 100, kSortOptionKeepOrder},
      {"a run read beside the records held", "1M", 1 << 20, 10000, 100, kSortOptionKeepOrder},
      {"runs, the records held written too", "1M", 1 << 20, 40000, 100, kSortOptionKeepOrder},
      {"runs and merge passes", "40000", 40000, 12000, 100, kSortOptionKeepOrder},
      {"small records, without order-keeping", "256K", 256 << 10, 100000, 8, 0},
      {"largest records", "200000", 200000, 40, 21484, kSortOptionKeepOrder},
  };
  std::mt19937 random(3);
  for (const MemoryCase& c : cases) {
    ScopedEnv budget("RANOX_MEMORY", c.budget);
    std::vector<Record> records(c.count, Record(c.size, '.'));
    for (Record& r : records) {
      for (size_t k = 0; k < std::min<size_t>(c.size, 6); ++k) r[k] = static_cast<char>('a' + random() % 26);
    }
    Record out, previous;
    // Room for both records is taken before the baseline is read. get assigns into out and swap
    // only trades the two buffers, so neither needs the heap during the measured part.
    out.reserve(c.size);
    previous.reserve(c.size);
    size_t before = live_bytes.load();
    // The peak restarts at the bytes already live, such as the test's own records, so the peak
    // minus before is what the sort added.
    peak_bytes.store(before);
    {
      Session s;
      ASSERT_EQ(s.open(sort_parameters(static_cast<uint32_t>(c.size), 'f', c.options), key_list({key(0, 6)})), 0)
          << c.what;
      for (const Record& r : records) ASSERT_EQ(s.put(r), 0) << c.what;
      ASSERT_EQ(s.end_input(), 1) << c.what;
      size_t n = 0;
      while (s.get(&out) == 0) {
        // Only the six key bytes are compared. On the first pass previous is empty and so orders
        // before any key.
        ASSERT_LE(previous.compare(0, 6, out, 0, 6), 0) << c.what;
        previous.swap(out);
        ++n;
      }
      EXPECT_EQ(n, c.count) << c.what;
      EXPECT_EQ(s.close(), 0) << c.what;
    }
    EXPECT_LE(peak_bytes.load() - before, c.budget_bytes) << c.what;
    EXPECT_EQ(live_bytes.load(), before) << c.what << ": the sort gave back all it took";
  }
}

}  // namespace
}  // namespace sort_testing
