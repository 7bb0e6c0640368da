// Safe arrays: bounds, element places, deep copies of strings and variants,
// and what is released with the array.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/safe_array.h"

namespace platform::com {
namespace {

TEST(SafeArrayTest, BoundsAndElementsInFirstIndexOrder) {
  // A bound is an element count followed by a lower index, so {2, -1} covers -1 and 0.
  const SafeArrayBound bounds[] = {{3, 1}, {2, -1}};  // (1..3, -1..0)
  SafeArray* array = safe_array_create(kVtI4, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->dimensions, 2);
  EXPECT_EQ(array->element_size, 4u);
  EXPECT_EQ(safe_array_element_type(array), kVtI4);
  int32_t low, high;
  // Dimensions are numbered from 1. The second has lower bound -1 and upper bound -1 + 2 - 1 = 0,
  // and asking for a third gives kBadIndex.
  EXPECT_EQ(safe_array_lower_bound(array, 2, &low), kOk);
  EXPECT_EQ(safe_array_upper_bound(array, 2, &high), kOk);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(safe_array_upper_bound(array, 3, &high), kBadIndex);
  for (int32_t j = -1; j <= 0; ++j) {
    for (int32_t i = 1; i <= 3; ++i) {
      // The value tells its own indices: (1, -1) gives 9, (2, -1) gives 19 and (1, 0) gives 10.
      int32_t value = i * 10 + j;
      const int32_t at[] = {i, j};
      EXPECT_EQ(safe_array_put(array, at, &value), kOk);
    }
  }
  // The first index varies fastest.
  const auto* data = static_cast<const int32_t*>(array->data);
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(data[1], 19);
  // The second index moves on by one after the three elements of the first, so (1, 0) lies at
  // place 0 + 1 * 3 = 3.
  EXPECT_EQ(data[3], 10);
  const int32_t outside[] = {4, 0};
  int32_t value = 0;
  EXPECT_EQ(safe_array_get(array, outside, &value), kBadIndex);
  // One index for an array of two dimensions is refused in the same way as an index out of bounds.
  const int32_t one_index[] = {1};
  EXPECT_EQ(safe_array_get(array, one_index, &value), kBadIndex);
  // The lock count is set by hand. A locked array refuses to be destroyed and stays whole, so the
  // same pointer can be destroyed once the count is back to 0.
  array->locks = 1;
  EXPECT_EQ(safe_array_destroy(array), kArrayLocked);
  array->locks = 0;
  EXPECT_EQ(safe_array_destroy(array), kOk);
  // The bounds are the ones that worked above, so the refusal comes from the by-reference element
  // type.
  EXPECT_EQ(safe_array_create(kVtI4 | kVtByRef, bounds), nullptr);
}

TEST(SafeArrayTest, StringsAndVariantsAreCopiedDeep) {
  const SafeArrayBound bounds[] = {{2, 0}};
  SafeArray* texts = safe_array_create(kVtBstr, bounds);
  Bstr first = bstr_allocate(u"first");
  const int32_t zero[] = {0}, one[] = {1};
  EXPECT_EQ(safe_array_put(texts, zero, &first), kOk);
  EXPECT_EQ(safe_array_put(texts, zero, &first), kOk);  // the old copy is released
  // The caller's string is freed before the element is read, so the read succeeds only if put made
  // a copy of its own.
  bstr_free(first);
  Bstr got = nullptr;
  EXPECT_EQ(safe_array_get(texts, zero, &got), kOk);
  EXPECT_EQ(std::u16string(got, bstr_length(got)), u"first");
  bstr_free(got);

  Variant holder;
  variant_init(holder);
  holder.type = kVtArray | kVtBstr;
  // The variant now owns the array. It is freed by clearing holder, and texts must not be
  // destroyed separately.
  holder.pointer = texts;
  Variant copy;
  variant_init(copy);
  EXPECT_EQ(variant_copy(copy, holder), kOk);
  EXPECT_NE(copy.pointer, holder.pointer);
  Bstr copied = nullptr;
  // Different pointers alone would not show a deep copy, so the string is read back through the
  // copied array.
  EXPECT_EQ(safe_array_get(static_cast<SafeArray*>(copy.pointer), zero, &copied), kOk);
  EXPECT_EQ(std::u16string(copied, bstr_length(copied)), u"first");
  bstr_free(copied);
  // Element 1 was never stored. Starting from a non-null pointer shows that get writes a null
  // string for it.
  Bstr empty = reinterpret_cast<Bstr>(1);
  EXPECT_EQ(safe_array_get(static_cast<SafeArray*>(copy.pointer), one, &empty), kOk);
  EXPECT_EQ(empty, nullptr);
  variant_clear(copy);
  variant_clear(holder);  // frees the array and its strings

  SafeArray* variants = safe_array_create(kVtVariant, bounds);
  Variant text;
  variant_init(text);
  text.type = kVtBstr;
  text.bstr = bstr_allocate(u"in a variant");
  EXPECT_EQ(safe_array_put(variants, one, &text), kOk);
  // Clearing the source frees its string, so the text read below must come from the copy inside
  // the array.
  variant_clear(text);
  Variant out;
  variant_init(out);
  EXPECT_EQ(safe_array_get(variants, one, &out), kOk);
  EXPECT_EQ(std::u16string(out.bstr, bstr_length(out.bstr)), u"in a variant");
  variant_clear(out);
  EXPECT_EQ(safe_array_destroy(variants), kOk);
}

}  // namespace
}  // namespace platform::com

namespace platform::com {
namespace {

// Four dimensions of 65536 elements: the count wraps to 0 in 64 bits, and
// an array made for it would hold nothing under its bounds.
TEST(SafeArrayTest, ElementCountsWhoseProductWrapsMakeNoArray) {
  // Each count is 2 to the 16th, and four of them multiply to 2 to the 64th, which is 0 in 64
  // bits.
  const SafeArrayBound bounds[] = {{65536, 1}, {65536, 1}, {65536, 1}, {65536, 1}};
  EXPECT_EQ(safe_array_create(kVtI4, bounds), nullptr);
  // Here the product is truly 0, so a check for wrapping must not mistake an empty dimension for
  // an overflow.
  const SafeArrayBound empty[] = {{0, 1}, {65536, 1}};
  SafeArray* none = safe_array_create(kVtI4, empty);
  EXPECT_NE(none, nullptr) << "a dimension of no elements is an empty array";
  safe_array_destroy(none);
}

}  // namespace
}  // namespace platform::com
