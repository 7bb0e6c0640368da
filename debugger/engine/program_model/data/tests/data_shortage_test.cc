// A memory shortage in the data description walks: each answers 100 and
// hands out nothing half made; the lists built so far are given back.
#include <functional>
#include <string>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/program_model/programs/entry_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_fixture.h"
#include "debugger/engine/tests/pool_shortage.h"

namespace debugengine::testing {
namespace {

// Starves a memory pool and runs the data description walks in it, checking that a walk which
// cannot get its memory answers 100 and leaves no partial result behind. build_inner() lays out
// the program INNER so that each walk has something to copy. The tests build it and make their
// names first, and only then put a pool_shortage in force inside call(). The shortage's second
// argument is the room left: 0 fails the first request, while a sum of pool_block_of() values lets
// a walk get partway before it fails.
item class_item_of(item i) {
  i.byte3 = 0x20;  // class level 2
  return i;
}

class DataShortageTest : public DataItemsTest {
 protected:
  DataShortageTest() { indexed_ = true; }
  // INNER: a group with a member, two items of class level 2, a file with
  // a record and its control information, and three entry names.
  void build_inner() {
    inner_entry_names_ = {"INNER", "E2", "E3"};
    // Positions in this list serve as links: MEMBER names 1 (GRP) and RA1 names 5 (FILEA) as
    // parent, the file_info below names 5, and the first test takes inner_items_[1]. An item
    // inserted further up shifts them all.
    std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22),
                            group(1, "GRP", -1, 8, 0),                  // 1
                            field(2, "MEMBER", 1),                      // 2
                            class_item_of(field(1, "A")),               // 3
                            class_item_of(field(77, "B")),              // 4
                            field(1, "FILEA", -1, std::nullopt, 20),    // 5
                            field(1, "RA1", 5, storage_part{}, 11)};    // 6
    build({field(1, "TOP")}, inner, {field(1, "DEEP", -1, storage_part{}, 22)},
          {{}, {file_info{5, {{7, "KEY-A"}}}}});
  }
  name_record* name(const std::string& text) {
    name_record* made = nullptr;
    // The record comes from the session pool, so a name has to be made before a shortage on that
    // pool begins.
    call([&] { made = svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), kSessionPool); });
    return made;
  }
};

TEST_F(DataShortageTest, EveryWalkAnswers100AndHandsOutNothingHalfMade) {
  build_inner();
  name_record* member = name("MEMBER");
  name_record* file = name("FILEA");
  data_ref_node leaf{0, nullptr, nullptr, nullptr, member};
  const dbi_ref group = dd_self(inner_items_[1]);
  struct row {
    const char* what;
    uint16_t pool;
    std::function<uint16_t()> walk;
    std::function<bool()> nothing_out;
  };
  // copy, chain and entry start as the address 1, so a null afterwards shows that the failing walk
  // cleared the result itself.
  uint8_t* copy = reinterpret_cast<uint8_t*>(1);
  prg_node* owner = nullptr;
  uint32_t count = 99;
  name_record** names = reinterpret_cast<name_record**>(1);
  uint16_t* values = nullptr;
  class_item* chain = reinterpret_cast<class_item*>(1);
  name_record* entry = reinterpret_cast<name_record*>(1);
  // A row whose last function just returns true checks the answer alone. For the three walks that
  // hand out arrays, NameArraysCutShortAreGivenBack checks the results.
  const row rows[] = {
      {"a member's copy", kSessionPool, [&] { return rec_member_list(inner_, group, 1, &copy); },
       [&] { return copy == nullptr; }},
      {"the program's item", kSessionPool, [&] { return rec_program_item(inner_, &copy); },
       [&] { return copy == nullptr; }},
      {"a resolved name's copy", kSessionPool, [&] { return rec_resolve_name(inner_, &leaf, 0, nullptr, 0, &copy, &owner); },
       [&] { return copy == nullptr; }},
      {"class data", kSessionPool, [&] { return rec_class_data(inner_, 2, 0, &chain); },
       [&] { return chain == nullptr; }},
      {"record names", kSessionPool, [&] { return rec_record_names(inner_, 1, &count, &names); }, [] { return true; }},
      {"a file's record names", kSessionPool, [&] { return rec_file_record_names(inner_, file, &count, &names); },
       [] { return true; }},
      {"file control information", kSessionPool,
       [&] { return rec_file_info(inner_, file, &count, &values, &names); }, [] { return true; }},
      {"an entry name", kSessionPool,
       [&] {
         int32_t index = 0;
         uint32_t cursor = 0;
         return static_cast<uint16_t>(rec_next_entry_name(inner_, &index, &cursor, &entry, kSessionPool));
       },
       [&] { return entry == nullptr; }},
      {"the EXCEPTION-OBJECT name", 0, [&] { return rec_exception_object_default(inner_, &owner); },
       [] { return true; }},
  };
  for (const row& r : rows) {
    call([&] {
      // The shortage ends with this lambda, so it does not reach into the next row. The last row
      // starves pool 0 in place of the session pool.
      pool_shortage shortage(r.pool, 0);
      EXPECT_EQ(r.walk(), 100) << r.what;
      EXPECT_TRUE(r.nothing_out()) << r.what;
    });
  }
}

TEST_F(DataShortageTest, NameArraysCutShortAreGivenBack) {
  build_inner();
  name_record* file = name("FILEA");
  // Room for the arrays and not the names in them.
  const uint32_t pointers = pool_block_of(sizeof(name_record*));
  const uint32_t values = pool_block_of(sizeof(uint16_t));
  struct row {
    const char* what;
    uint32_t room;
    std::function<uint16_t(uint32_t*, uint16_t**, name_record***)> walk;
  } rows[] = {
      {"record names", pointers, [&](uint32_t* n, uint16_t**, name_record*** a) { return rec_record_names(inner_, 1, n, a); }},
      {"a file's record names", pointers,
       [&](uint32_t* n, uint16_t**, name_record*** a) { return rec_file_record_names(inner_, file, n, a); }},
      {"file control information", values + pointers,
       [&](uint32_t* n, uint16_t** v, name_record*** a) { return rec_file_info(inner_, file, n, v, a); }},
      {"file control information, no room for its names' array", values,
       [&](uint32_t* n, uint16_t** v, name_record*** a) { return rec_file_info(inner_, file, n, v, a); }},
  };
  for (const row& r : rows) {
    call([&] {
      // Starts at 99 so that the 0 expected below must have been written by the walk. The first
      // two rows do not pass value_array on, so there it simply stays null.
      uint32_t count = 99;
      uint16_t* value_array = nullptr;
      name_record** names = nullptr;
      pool_shortage shortage(kSessionPool, r.room);
      EXPECT_EQ(r.walk(&count, &value_array, &names), 100) << r.what;
      EXPECT_EQ(count, 0u) << r.what;
      EXPECT_EQ(names, nullptr) << r.what;
      EXPECT_EQ(value_array, nullptr) << r.what;
      // Asked for while the shortage still holds: one request 8 bytes under the whole room fits
      // only if the walk gave back what it took. In the third row that room covers both arrays.
      EXPECT_NE(svc_alloc(r.room - 8, kSessionPool, 0, 0), nullptr) << r.what << ": the arrays are back in the pool";
    });
  }
}

TEST_F(DataShortageTest, APartialClassDataChainIsGivenBack) {
  build_inner();
  // Room for the first link only: the second fails and the first is freed.
  call([&] {
    class_item* chain = reinterpret_cast<class_item*>(1);
    pool_shortage shortage(kSessionPool, pool_block_of(sizeof(class_item)));
    // A and B both have class level 2, so the chain needs two links and the room ends after one.
    EXPECT_EQ(rec_class_data(inner_, 2, 0, &chain), 100);
    EXPECT_EQ(chain, nullptr);
    EXPECT_NE(svc_alloc(sizeof(class_item), kSessionPool, 0, 0), nullptr) << "the first link is back in the pool";
  });
}

TEST_F(DataShortageTest, AnAliasThatCannotBeCopiedLeavesTheNameAsItWas) {
  build_inner();
  auto* pair = static_cast<alias_pair*>(svc_alloc(sizeof(alias_pair), kSessionPool, 1, 0));
  pair->name_a = name("LOCAL-CLASS");
  pair->name_b = name("com.example.Remote");
  root_->aliases = pair;
  // Kept apart from n, because direction 0 would replace LOCAL-CLASS by com.example.Remote. On
  // failure n must still point at this very record, not at an equal one.
  name_record* given = name("LOCAL-CLASS");
  name_record* n = given;
  call([&] {
    pool_shortage shortage(kSessionPool, 0);
    EXPECT_EQ(rec_find_repository(inner_, 0, kSessionPool, &n), 100);
  });
  EXPECT_EQ(n, given);
  EXPECT_EQ(text(n), "LOCAL-CLASS");
}

TEST_F(DataShortageTest, ParentClassNamesAreFreedOnAShortage) {
  inner_record_kind_ = 23;  // a class
  inner_parent_classes_ = {"BASE", "MIXIN-CLASS"};
  build({field(1, "TOP")});
  // Room for the first name and its node: the second name fails.
  const uint32_t first = pool_block_of(sizeof(name_record) + 4) + pool_block_of(sizeof(name_node));
  call([&] {
    uint16_t value = 0;
    name_node* list = reinterpret_cast<name_node*>(1);
    pool_shortage shortage(kSessionPool, first);
    EXPECT_EQ(rec_parent_classes(inner_, &value, &list), 100);
    EXPECT_EQ(list, nullptr);
    // The room was two blocks, name and node, and both must be back for a single request of this
    // size to succeed.
    EXPECT_NE(svc_alloc(first - 8, kSessionPool, 0, 0), nullptr) << "what was built is back in the pool";
  });
}

}  // namespace
}  // namespace debugengine::testing
