// Repository aliases and records, entry-name indexes and the compile
// information of a unit, on the data tests' units.
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_fixture.h"

namespace debugengine::testing {
namespace {

// Checks the lookups that work on a program's names: repository aliases in both directions,
// repository records, entry-name indexes, compile information and parent classes. Each test sets
// the fixture's fields, calls build() and then runs the lookups inside call(). An answer of 1
// means nothing was found or the program does not qualify, while a null program ends in internal
// error 17070 and makes call() return -1.
class ProgramNamesTest : public DataItemsTest {
 protected:
  name_record* name(const std::string& text) {
    name_record* made = nullptr;
    call([&] { made = svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), 3); });
    return made;
  }
};

TEST_F(ProgramNamesTest, AliasesBothWays) {
  build({field(1, "TOP")});
  // Two pairs on the unit's root, as the reader keeps them.
  for (auto [a, b] : {std::pair{"LOCAL-CLASS", "com.example.Remote"}, std::pair{"OTHER", "Other"}}) {
    auto* pair = static_cast<alias_pair*>(svc_alloc(sizeof(alias_pair), kSessionPool, 1, 0));
    pair->name_a = name(a);
    pair->name_b = name(b);
    // Each pair goes in front, so OTHER ends up first and finding LOCAL-CLASS takes a step along
    // the chain.
    pair->next = root_->aliases;
    root_->aliases = pair;
  }
  struct row {
    const char* given;
    uint16_t direction;
    uint16_t answer;
    const char* result;
  };
  // Direction 0 goes from name_a to name_b; 1 and 7 both go back, so any nonzero value tried here
  // means the reverse. With answer 1 the name stays as given.
  for (const row& r : {row{"LOCAL-CLASS", 0, 0, "com.example.Remote"}, row{"com.example.Remote", 1, 0, "LOCAL-CLASS"},
                       row{"com.example.Remote", 7, 0, "LOCAL-CLASS"}, row{"LOCAL-CLASS", 1, 1, "LOCAL-CLASS"},
                       row{"Other", 1, 0, "OTHER"}, row{"NONE", 0, 1, "NONE"}}) {
    SCOPED_TRACE(std::string(r.given) + " " + std::to_string(r.direction));
    name_record* n = name(r.given);
    call([&] { EXPECT_EQ(rec_find_repository(inner_, r.direction, 3, &n), r.answer); });
    EXPECT_EQ(text(n), r.result);
  }
}

TEST_F(ProgramNamesTest, RepositoryRecordsOneByOne) {
  // The unit's source-file list with two repository records (of kind 1:
  // no alias pair) among them.
  auto record = [](uint8_t byte1, uint16_t length) {
    std::vector<uint8_t> r(length, 0);
    r[0] = byte1 != 0 ? 0x20 : 0;
    r[1] = byte1;
    qdi::put16(r, 8, length);
    return qdi::data(r);
  };
  more_sections_ = {{10, {record(0, 12), record(0x20, 16), qdi::marker(5), record(0, 12), record(0x28, 20)}}};
  build({field(1, "TOP")});
  dbi_ref ref = 0;
  const uint8_t* found = nullptr;
  std::vector<uint16_t> lengths;
  // ref carries the position from call to call and is 0 again once the walk has ended, ready for
  // another one.
  call([&] {
    while (rec_repository(inner_, &ref, &found) == 0) lengths.push_back(get_u16(found + 8));
  });
  EXPECT_EQ(lengths, (std::vector<uint16_t>{16, 20}));
  EXPECT_EQ(ref, 0u);
  call([&] { EXPECT_EQ(rec_repository(root_, &ref, &found), 1); });  // the unit's root: kind 0
  EXPECT_EQ(call([&] { rec_repository(nullptr, &ref, &found); }), -1);
  // The list holds one entry, so the calls before the null program raised no internal error.
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17070});
}

TEST_F(ProgramNamesTest, EntryNameIndexesAndTheUnitsCompileOptions) {
  inner_entry_names_ = {"INNER", "SECOND", "THIRD"};
  build({field(1, "TOP")});
  call([&] {
    // Indexes count from 1, which leaves 0 for a name that is not there. THIRDX must not match
    // THIRD by its first five letters.
    EXPECT_EQ(rec_find_name_index(inner_, name("SECOND")), 2u);
    EXPECT_EQ(rec_find_name_index(inner_, name("THIRD")), 3u);
    EXPECT_EQ(rec_find_name_index(inner_, name("THIRDX")), 0u);
    counted_text* options = rec_compile_options(inner_);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(std::string(text_bytes(options), options->length), "OPTIONS");
    // Filled with ones so that the zeros expected in time must have been written by the call.
    uint8_t time[4] = {1, 1, 1, 1}, kind[2] = {1, 1};
    rec_compile_info(inner_, time, kind);
    EXPECT_EQ(std::vector<uint8_t>(time, time + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  });
}

TEST_F(ProgramNamesTest, TheParentClassesOfAClassInRecordOrder) {
  inner_record_kind_ = 23;  // a class
  inner_parent_classes_ = {"BASE", "MIXIN-CLASS"};
  build({field(1, "TOP")});
  // Without this kind rec_parent_classes() would answer 1, as it does for deep_ below.
  ASSERT_EQ(inner_->prg_kind, kClass);
  uint16_t value = 0;
  name_node* list = nullptr;
  call([&] {
    EXPECT_EQ(rec_parent_classes(inner_, &value, &list), 0);
    std::vector<std::string> names;
    for (name_node* at = list; at != nullptr; at = at->next) names.push_back(text(at->name));
    EXPECT_EQ(names, (std::vector<std::string>{"BASE", "MIXIN-CLASS"}));
    // The caller owns the list and frees it before the variable is used again.
    rec_name_list_free(list);
    EXPECT_EQ(rec_parent_classes(deep_, &value, &list), 1);  // not a class
    EXPECT_EQ(rec_parent_classes(inner_, nullptr, &list), 1);
  });
  EXPECT_EQ(value, get_u16(dbi_area_span(inner_, inner_->info_ref, 2)));
  EXPECT_EQ(call([&] { rec_parent_classes(nullptr, &value, &list); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17070});
}

}  // namespace
}  // namespace debugengine::testing
