#include "files/manager/indexed/format/view_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace filekeeper::vxkf {
namespace {

template <typename T>
std::vector<T> contents_of(const ViewArray<T>& array) {
  return std::vector<T>(array.begin(), array.end());
}

// Random insertions and removals of one element or of a run (as a key's
// bytes are), at the front, the back and everywhere between, with the
// array grown, reserved, resized, copied and moved between them: every
// step must leave what a vector given the same steps holds.
template <typename T>
void follow_a_vector(uint32_t seed) {
  std::mt19937 random(seed);
  ViewArray<T> array;
  std::vector<T> expected;
  T next = 1;
  for (int step = 0; step < 20000; ++step) {
    uint32_t choice = random() % 100;
    size_t size = expected.size();
    size_t at = size == 0 ? 0 : random() % (size + 1);
    if (choice < 2) at = 0;
    else if (choice < 4) at = size;
    if (choice < 40) {
      array.insert(array.begin() + at, next);
      expected.insert(expected.begin() + at, next);
      ++next;
    } else if (choice < 55) {
      T run[16];
      size_t count = 1 + random() % 16;
      for (size_t i = 0; i < count; ++i) run[i] = next++;
      array.insert(array.begin() + at, run, run + count);
      expected.insert(expected.begin() + at, run, run + count);
    } else if (choice < 85 && size > 0) {
      size_t from = std::min(at, size - 1);
      size_t count = choice < 75 ? 1 : 1 + random() % std::min<size_t>(16, size - from);
      array.erase(array.begin() + from, array.begin() + from + count);
      expected.erase(expected.begin() + from, expected.begin() + from + count);
    } else if (choice < 89) {
      array.push_back(next);
      expected.push_back(next++);
    } else if (choice < 91 && size > 0) {
      array.pop_back();
      expected.pop_back();
    } else if (choice < 93) {
      array.reserve(size + random() % 64);
    } else if (choice < 95 && size > 0) {
      size_t kept = random() % size;
      array.resize(kept);
      expected.resize(kept);
    } else if (choice < 96) {
      // Grown in a room of its own (as a view's decoder sizes its arrays),
      // the new elements then written.
      size_t grown = size + random() % 40;
      array.resize_in_room(grown, grown + random() % 64);
      expected.resize(grown);
      for (size_t i = size; i < grown; ++i) array[i] = expected[i] = next++;
    } else if (choice < 97) {
      ViewArray<T> copy(array);
      array = std::move(copy);
    } else if (choice < 98 && size > 0) {
      // Elements of the array itself put in again.
      size_t from = random() % size;
      size_t count = 1 + random() % std::min<size_t>(8, size - from);
      std::vector<T> run(expected.begin() + from, expected.begin() + from + count);
      array.insert(array.begin() + at, array.begin() + from, array.begin() + from + count);
      expected.insert(expected.begin() + at, run.begin(), run.end());
    } else if (size > 400) {
      array.clear();
      expected.clear();
    }
    ASSERT_EQ(array.size(), expected.size()) << "step " << step;
    ASSERT_GE(array.capacity(), array.size());
    ASSERT_EQ(contents_of(array), expected) << "step " << step;
  }
}

TEST(ViewArrayTest, HoldsWhatAVectorHoldsThroughChangesAtBothEnds) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    follow_a_vector<uint8_t>(seed);
    follow_a_vector<uint16_t>(seed);
    follow_a_vector<uint32_t>(seed);
  }
}

// A removal or insertion in the first half moves the elements before it,
// the room then kept in front: the elements behind stay where they lie.
TEST(ViewArrayTest, MovesTheShorterSide) {
  ViewArray<uint32_t> array;
  for (uint32_t i = 0; i < 100; ++i) array.push_back(i);
  const uint32_t* last = &array[99];
  array.erase(array.begin() + 10);
  EXPECT_EQ(&array[98], last);
  EXPECT_EQ(array[9], 9u);
  EXPECT_EQ(array[10], 11u);
  array.insert(array.begin() + 20, 500u);
  EXPECT_EQ(&array[99], last);
  EXPECT_EQ(array[20], 500u);
  EXPECT_EQ(array[21], 21u);
  const uint32_t* first = &array[0];
  array.erase(array.begin() + 80);
  EXPECT_EQ(&array[0], first);
  EXPECT_EQ(array[80], 81u);
}

}  // namespace
}  // namespace filekeeper::vxkf
