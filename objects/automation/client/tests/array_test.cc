// *OLE-ARRAY: arrays made with NEW, described, read and written element by
// element, and the errors of bad indexes, counts and dimensions.
#include <gtest/gtest.h>

#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/tests/ole_client_test.h"
#include "platform/com/safe_array.h"

namespace automation_testing {
namespace {

using namespace automation;
using namespace platform::com;

// Each helper builds items that refer to the caller's own variables, wraps them in an Invoke and
// runs it through array() of the base fixture. That returns what was reported, such as "934 ...;
// end 934", or an empty string when the call succeeded.
class ArrayTest : public OleClientTest {
 protected:
  // NEW with the element type and the element counts.
  std::string make(OBJECT_REFERENCE& array, std::vector<int32_t> values, bool returning = true) {
    // The items refer to these ints in place, so the vector must not grow or be replaced before
    // the call has run. The next make or ask replaces it.
    values_ = std::move(values);
    std::vector<Item> usings;
    for (int32_t& v : values_) usings.push_back(binary_item(v));
    // Without `returning` the call has no RETURNING item and the caller's reference stays as it
    // was.
    Invoke invoke("NEW", usings, returning ? std::optional<Item>(reference_item(array, kArrayPool)) : std::nullopt);
    return this->array(invoke, OLE_CODE_CLASS);
  }
  // Runs an instance method that returns a binary number. The answer starts at -1, so a call that
  // stores nothing cannot pass for one that returned 0.
  int32_t ask(OBJECT_REFERENCE& array, const char* name, std::vector<int32_t> values = {}) {
    values_ = std::move(values);
    std::vector<Item> usings;
    for (int32_t& v : values_) usings.push_back(binary_item(v));
    int32_t answer = -1;
    Invoke invoke(name, usings, binary_item(answer), array.header);
    EXPECT_EQ(this->array(invoke), "") << name;
    return answer;
  }
  std::vector<int32_t> values_;
};

// The values for NEW are the element type, the number of dimensions and one count for each
// dimension: here 2 dimensions of 3 and 4 elements. GET-SIZE takes a dimension number counted from
// 1.
TEST_F(ArrayTest, NewMakesAnArrayWithBoundsFromOne) {
  OBJECT_REFERENCE array{};
  ASSERT_EQ(make(array, {kVtI4, 2, 3, 4}), "");
  EXPECT_EQ(ask(array, "GET-SIZE", {1}), 3);
  EXPECT_EQ(ask(array, "GET-SIZE", {2}), 4);
  EXPECT_EQ(ask(array, "GET-DIMENSION"), 2);
  EXPECT_EQ(ask(array, "GET-TYPE"), kVtI4);
  // The lower bound is read from the underlying array, not through a method, because the index
  // checks rely on the array itself starting at 1.
  int32_t lower = 0;
  EXPECT_EQ(safe_array_lower_bound(data_of<OLE_ARRAY_DATA>(array.header)->array, 2, &lower), kOk);
  EXPECT_EQ(lower, 1);

  // SET-DATA takes the value first and then one index per dimension. (3, 4) is the last element in
  // both dimensions, so it is reachable only if the bounds run from 1 up to the counts.
  int32_t value = 1234, index_1 = 3, index_2 = 4;
  Invoke set("SET-DATA", {binary_item(value), binary_item(index_1), binary_item(index_2)}, std::nullopt,
             array.header);
  EXPECT_EQ(this->array(set), "");
  EXPECT_EQ(ask(array, "GET-DATA", {3, 4}), 1234);
  // An element never set reads as 0, which also shows that the write to (3, 4) did not land on the
  // first element.
  EXPECT_EQ(ask(array, "GET-DATA", {1, 1}), 0);
  release(array);

  OBJECT_REFERENCE none{};
  EXPECT_EQ(make(none, {kVtI4, 1, 5}, false), "") << "without RETURNING nothing is made";
}

// The same text goes into an array of strings and an array of variants, and both must give it back
// alike.
TEST_F(ArrayTest, TextAndVariantElements) {
  OBJECT_REFERENCE strings{}, variants{};
  ASSERT_EQ(make(strings, {kVtBstr, 1, 2}), "");
  ASSERT_EQ(make(variants, {kVtVariant, 1, 2}), "");
  std::string text = "ABC   ";
  int32_t at = 2;
  Invoke set_text("SET-DATA", {text_item(text), binary_item(at)}, std::nullopt, strings.header);
  EXPECT_EQ(array(set_text), "");
  Invoke set_variant("SET-DATA", {text_item(text), binary_item(at)}, std::nullopt, variants.header);
  EXPECT_EQ(array(set_variant), "");

  for (OBJECT_REFERENCE* a : {&strings, &variants}) {
    // The item is filled with '#' so that any position the call leaves unwritten shows up in the
    // comparison.
    std::string got(5, '#');
    Invoke get("GET-DATA", {binary_item(at)}, text_item(got), a->header);
    EXPECT_EQ(array(get), "");
    EXPECT_EQ(got, "ABC  ") << "stored without the trailing spaces";
  }
  // The element is fetched into a variant of the test's own, which has to be cleared separately
  // from the release of the array object.
  Variant element{};
  int32_t index = 2;
  ASSERT_EQ(safe_array_get(data_of<OLE_ARRAY_DATA>(variants.header)->array, {&index, 1}, &element), kOk);
  EXPECT_EQ(element.type, kVtBstr) << "a variant element keeps the item's own type";
  variant_clear(element);
  release(strings);
  release(variants);
}

// An array of dates takes and gives text, numbers of days and doubles.
TEST_F(ArrayTest, DateElements) {
  OBJECT_REFERENCE dates{};
  ASSERT_EQ(make(dates, {kVtDate, 1, 3}), "");
  std::string text = "2024-02-29 12:30:00";
  // Dates count days from 1899-12-30, with the time as a fraction: 36526 is 2000-01-01, and
  // 45351.25 below is 2024-02-29 at 06:00.
  int32_t first = 1, second = 2, third = 3, days = 36526;
  double moment = 45351.25;
  Invoke set_text("SET-DATA", {text_item(text), binary_item(first)}, std::nullopt, dates.header);
  EXPECT_EQ(array(set_text), "");
  Invoke set_days("SET-DATA", {binary_item(days), binary_item(second)}, std::nullopt, dates.header);
  EXPECT_EQ(array(set_days), "");
  Invoke set_double("SET-DATA", {raw_item(&moment, ITEM_CODE_DOUBLE_FLOAT, 8), binary_item(third)}, std::nullopt,
                    dates.header);
  EXPECT_EQ(array(set_double), "");

  // A date with its time takes 19 characters, so an item of 20 ends in one space. The second read
  // reuses the item and must overwrite the old time with spaces.
  std::string got(20, '#');
  Invoke get_first("GET-DATA", {binary_item(first)}, text_item(got), dates.header);
  EXPECT_EQ(array(get_first), "");
  EXPECT_EQ(got, "2024-02-29 12:30:00 ");
  Invoke get_second("GET-DATA", {binary_item(second)}, text_item(got), dates.header);
  EXPECT_EQ(array(get_second), "");
  EXPECT_EQ(got, "2000-01-01          ") << "midnight shows the date alone";
  double read = 0;
  Invoke get_third("GET-DATA", {binary_item(third)}, raw_item(&read, ITEM_CODE_DOUBLE_FLOAT, 8), dates.header);
  EXPECT_EQ(array(get_third), "");
  EXPECT_EQ(read, 45351.25);
  // The first element is 45351.52..., since 12:30 is past noon, so the whole number is 45352, the
  // day after the date shown as text.
  EXPECT_EQ(ask(dates, "GET-DATA", {first}), 45352) << "the days, rounded half to even";
  release(dates);
}

TEST_F(ArrayTest, BadCountsIndexesAndDimensions) {
  OBJECT_REFERENCE array{};
  // One dimension of 3 elements: the indexes 0 and 4 in the cases lie just outside the valid 1 to
  // 3.
  ASSERT_EQ(make(array, {kVtI4, 1, 3}), "");
  OBJECT_REFERENCE other{};
  // `out` lists the message number, its inserts separated by '|' and the number the run ended
  // with. Too few values give 932 with 'NUMBER' when an index or every count is absent, but 934
  // when the indexes or counts given disagree with the dimensions. Names are compared with case,
  // so "get-size" is not found. The last case asks for 2 to the power 48 elements, a product that
  // would wrap to 0 in 32 bits.
  struct Case {
    std::vector<int32_t> values;
    const char* name;
    bool on_class;
    const char* out;
  } cases[] = {
      {{0}, "GET-DATA", false, "932 U|*COM-ARRAY/*OLE-ARRAY|GET-DATA|USING|PARAMETER=1; end 932"},
      {{4}, "GET-DATA", false, "932 U|*COM-ARRAY/*OLE-ARRAY|GET-DATA|USING|PARAMETER=1; end 932"},
      {{1, 1}, "GET-DATA", false, "934 *COM-ARRAY/*OLE-ARRAY|GET-DATA; end 934"},
      {{}, "GET-DATA", false, "932 U|*COM-ARRAY/*OLE-ARRAY|GET-DATA|USING|'NUMBER'; end 932"},
      {{3}, "GET-SIZE", false, "934 *COM-ARRAY/*OLE-ARRAY|GET-SIZE; end 934"},
      {{1}, "get-size", false, "221 get-size|BIND; end 221"},
      {{kVtI4, 1}, "NEW", true, "932 U|*COM-ARRAY/*OLE-ARRAY|NEW|USING|'NUMBER'; end 932"},
      {{99, 1, 3}, "NEW", true, "932 U|*COM-ARRAY/*OLE-ARRAY|NEW|USING|PARAMETER=1; end 932"},
      {{kVtI4, 2, 3}, "NEW", true, "934 *COM-ARRAY/*OLE-ARRAY|NEW; end 934"},
      {{kVtI4, 1, -1}, "NEW", true, "932 U|*COM-ARRAY/*OLE-ARRAY|NEW|USING|PARAMETER=3; end 932"},
      // 65536 x 65536 x 65536 elements: never a short array.
      {{kVtI4, 3, 65536, 65536, 65536}, "NEW", true, "931 *COM-ARRAY/*OLE-ARRAY|NEW; end 931"},
  };
  for (Case& c : cases) {
    values_ = c.values;
    std::vector<Item> usings;
    for (int32_t& v : values_) usings.push_back(binary_item(v));
    int32_t answer = 0;
    // NEW runs on the class, with no object and a reference to return; the other methods run on
    // the array made above and return a number.
    Invoke invoke(c.name, usings, c.on_class ? reference_item(other, kArrayPool) : binary_item(answer),
                  c.on_class ? nullptr : array.header);
    EXPECT_EQ(this->array(invoke, c.on_class ? OLE_CODE_CLASS : OLE_CODE_INSTANCE), c.out) << c.name;
  }
  // SET-DATA returns nothing, so a RETURNING item is refused even though both arguments are valid.
  int32_t value = 1, at = 1;
  Invoke with_returning("SET-DATA", {binary_item(value), binary_item(at)}, binary_item(value), array.header);
  EXPECT_EQ(this->array(with_returning), "932 U|*COM-ARRAY/*OLE-ARRAY|SET-DATA|RETURNING|; end 932");
  // With a null object the insert of 221 is NULL, where an unknown name on a real object gives
  // BIND.
  Invoke no_object("GET-TYPE", {}, binary_item(value), nullptr);
  EXPECT_EQ(this->array(no_object), "221 GET-TYPE|NULL; end 221");
  release(array);
}

TEST_F(ArrayTest, AnArrayPassedToAMethodIsShared) {
  OBJECT_REFERENCE array{}, object = create();
  ASSERT_EQ(make(array, {kVtI4, 1, 2}), "");
  // The address is remembered before the call: comparing contents afterwards would not tell the
  // same array from an equal copy.
  SafeArray* own = data_of<OLE_ARRAY_DATA>(array.header)->array;
  int32_t got = 0;
  Invoke echo("Echo", {reference_item(array, kArrayPool)}, std::nullopt, object.header);
  EXPECT_EQ(ole(echo), "");
  EXPECT_EQ(data_of<OLE_ARRAY_DATA>(array.header)->array, own) << "kept by the server: the object keeps its array";
  (void)got;
  release(object);
  release(array);
}

}  // namespace
}  // namespace automation_testing
