// Addresses, lengths and occurrence counts of data items computed from
// their data description records, on units built from item tables.
#include <limits>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_fixture.h"

namespace debugengine::testing {
namespace {

// 01 CNT; 01 OUTER: 02 INNERG (03 HDR, 03 TAB OCCURS 1 TO 10 DEPENDING ON
// CNT, 4 bytes each), 02 TAIL placed after INNERG's current length; in the
// frame from offset 100. (The records number levels 1, 2, 3 down a group.)
std::vector<item> variable_record() {
  std::vector<item> items;
  items.push_back(field(1, "CNT"));  // 0
  // The group lengths are those at the full count: HDR takes 4 bytes, from 100 to 104, and ten TAB
  // entries of 4 bytes take 40, which gives INNERG its 44.
  items.push_back(group(1, "OUTER", -1, 50, 100));                    // 1
  items.push_back(group(2, "INNERG", 1, 44, 100));                    // 2
  items.push_back(field(3, "HDR", 2, in_frame(100)));  // 3
  item table = field(3, "TAB", 2, in_frame(104));
  // The second value names the item that holds the count. With 0xC0 it is a position in the item
  // list, here 0 for CNT; with 0xD0, as other tests use it, it is a distance in records from the
  // table itself. The last two are the lowest and highest count.
  table.occurs = occurs_part{0xC0, 0, 1, 10};
  items.push_back(table);                                             // 4
  items.push_back(field(2, "TAIL", 1, in_frame(100, 0x20, 2)));  // 5
  return items;
}

TEST_F(DataItemsTest, AddressesInTheFrameAndWhereThereIsNone) {
  std::vector<item> items;
  items.push_back(field(1, "UP", -1, in_frame(16)));
  // The flag 0x10 makes the offset count downwards from the frame: 1000 - 8 = 992, where UP adds
  // its offset, 5000 + 16 = 5016.
  items.push_back(field(1, "DOWN", -1, in_frame(8, 0x10)));
  items.push_back(field(1, "NOSTORE", -1, std::nullopt));
  items.push_back(field(1, "NOBASE", -1, storage_part{kNoBaseArea, 0, 4, -1, 0}));
  // Subtracting this offset from a frame at 1000 would go below zero, so the answer must be that
  // the data is not available, not a wrapped address.
  items.push_back(field(1, "FAR", -1, in_frame(0xFFFFFFFF, 0x10)));
    build(items);
  struct row {
    const char* name;
    uint64_t frame_address;  // 0: no frame
    bool with_frame;
    uint16_t answer;
    uint64_t address;
  };
  // A frame whose address is 0 is answered like a null frame. NOSTORE gives the same answer with
  // and without a frame, so missing storage takes precedence over a missing frame.
  for (const row& r : {row{"UP", 5000, true, 0, 5016}, row{"DOWN", 1000, true, 0, 992},
                       row{"UP", 0, false, kDataNotAvailable, 0}, row{"UP", 0, true, kDataNotAvailable, 0},
                       row{"NOSTORE", 5000, true, kDataNoStorage, 0}, row{"NOSTORE", 0, false, kDataNoStorage, 0},
                       row{"NOBASE", 5000, true, kDataNotAvailable, 0}, row{"FAR", 1000, true, kDataNotAvailable, 0}}) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.frame_address));
    uint64_t address = 0;
    call([&] {
      EXPECT_EQ(rec_item_address(root_, r.with_frame ? frame(r.frame_address) : nullptr, record(r.name), nullptr,
                                 &address),
                r.answer);
    });
    // The address is compared only on answer 0; for the other answers the row's 0 is a filler and
    // not an expected result.
    if (r.answer == 0) {
      EXPECT_EQ(address, r.address);
    }
  }
  // The record marks of a frame: byte 0 bit 5 on any item, and for
  // language 1 byte 3 bit 6; kind 13 is addressed without a frame mark.
  uint64_t address = 0;
  // The marks are set in a copy, so the unit's own record stays as built for the calls that
  // follow. The copy's size comes from the record's own length.
  std::vector<uint8_t> copy(record("UP"), record("UP") + dd_length(record("UP")));
  copy[0] |= 0x20;
  call([&] { EXPECT_EQ(rec_item_address(root_, nullptr, copy.data(), nullptr, &address), kDataNotAvailable); });
  // A program whose points are lifted has no addresses.
  root_->points_lifted = 1;
  // The same item and frame gave 5016 in the rows above, so only the lifted points can account for
  // the different answer.
  call([&] { EXPECT_EQ(rec_item_address(root_, frame(5000), record("UP"), nullptr, &address), kDataNotAvailable); });
  // Set back so that the next call is not answered by the lifted points instead of reaching the
  // storage area.
  root_->points_lifted = 0;
  // A storage area no section table holds.
  std::vector<uint8_t> lost(record("UP"), record("UP") + dd_length(record("UP")));
  // The 16 bits at byte 38 hold the offset of the storage part within the record, and that part's
  // first byte is the area number being replaced.
  lost[get_u16(lost.data() + 38)] = 99;
  // An internal error leaves the lambda early and makes call return -1, so there is no answer to
  // compare inside it; the code is read from internal_errors afterwards.
  EXPECT_EQ(call([&] { rec_item_address(root_, frame(5000), lost.data(), nullptr, &address); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17000});
}

TEST_F(DataItemsTest, ABaseFromAnAddressUndoesTheOffsetWithinSixtyFourBits) {
  std::vector<item> items;
  items.push_back(field(1, "DOWN", -1, in_frame(8, 0x10)));
  items.push_back(field(1, "UP", -1, in_frame(8)));
  items.push_back(field(1, "NOSTORE", -1, std::nullopt));
  build(items);
  // Adding DOWN's 8 back to top - 4 would wrap round to 3, so this address must be refused.
  const uint64_t top = std::numeric_limits<uint64_t>::max();
  struct row {
    const char* name;
    uint64_t address;
    uint16_t answer;
    uint64_t base;
  };
  // The base is the address with the item's offset taken back: 992 + 8 for DOWN and 1008 - 8 for
  // UP both give 1000. Address 4 is smaller than UP's offset of 8 and is refused. The row above 32
  // bits shows that the upper half of the base is kept, and NOSTORE has no offset to undo.
  for (const row& r : {row{"DOWN", 992, 0, 1000}, row{"UP", 1008, 0, 1000}, row{"UP", 4, 1, 0},
                       row{"DOWN", top - 4, 1, 0}, row{"UP", 0x100000008ull, 0, 0x100000000ull},
                       row{"NOSTORE", 992, 1, 0}}) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.address));
    uint64_t base = 0;
    call([&] { EXPECT_EQ(rec_extension_offset(root_, record(r.name), r.address, &base), r.answer); });
    if (r.answer == 0) {
      EXPECT_EQ(base, r.base);
    }
  }
}

TEST_F(DataItemsTest, APointerChainThatLoopsBackIsNotAvailable) {
  std::vector<item> items;
  // With 0x80 the item is reached through a pointer item, whose position is the last argument.
  // SELF, at position 0, names itself; A at 1 and B at 2 name each other. Following the pointers
  // without a check for repeats would not end.
  items.push_back(field(1, "SELF", -1, in_frame(0, 0x80, 8, 0)));
  items.push_back(field(1, "A", -1, in_frame(0, 0x80, 8, 2)));
  items.push_back(field(1, "B", -1, in_frame(0, 0x80, 8, 1)));
  build(items);
  for (const char* name : {"SELF", "A"}) {
    uint64_t address = 0;
    call([&] { EXPECT_EQ(rec_item_address(root_, frame(5000), record(name), nullptr, &address), kDataNotAvailable); });
  }
}

TEST_F(DataItemsTest, MembersPassOverItemsWithoutStorageAndTakeALevel66OnlyForLevel1) {
  std::vector<item> items;
  items.push_back(group(1, "REC", -1, 8, 0));             // 0
  items.push_back(field(5, "CONDITION", 0, std::nullopt, 8));  // 1: passed (kind 8)
  items.push_back(field(5, "SKIPPED", 0));  // 2: passed (byte 3 bit 2)
  items.back().byte3 = 0x04;
  items.push_back(scope_marker());
  items.push_back(field(5, "FIELD", 0));  // 4
  items.push_back(field(66, "ALIAS"));  // 5
  items.push_back(field(77, "LONE"));  // 6
  items.push_back(field(5, "INDEXNAME", -1, storage_part{}, 2));  // 7: never a member
  build(items);
  // Gives the name of the next member after the named record, or "-" when there is none. On answer
  // 0 the caller owns the copy and must release it, so the name is taken out first.
  auto member = [&](const char* after, uint8_t level) {
    uint8_t* copy = nullptr;
    std::string name = "-";
    call([&] {
      if (rec_member_list(root_, dd_self(record(after)), level, &copy) == 0) {
        name.assign(reinterpret_cast<const char*>(dd_name(copy)), dd_name_length(copy));
        svc_free(copy);
      }
    });
    return name;
  };
  // The search starts behind REC and passes CONDITION, SKIPPED and the scope marker before it
  // reaches FIELD.
  EXPECT_EQ(member("REC", 1), "FIELD");
  EXPECT_EQ(member("FIELD", 1), "ALIAS");
  EXPECT_EQ(member("FIELD", 5), "-");   // a level-66 record under another level
  EXPECT_EQ(member("ALIAS", 1), "-");   // level 77
  EXPECT_EQ(member("LONE", 1), "-");    // kind 2
  EXPECT_EQ(member("INDEXNAME", 1), "-");  // the list's end
}

TEST_F(DataItemsTest, DependingItemsByReferenceAndRelativeCount) {
  std::vector<item> items;
  items.push_back(field(1, "CNT"));                            // 0
  items.push_back(scope_marker());                        // 1
  item relative = field(1, "REL");
  relative.occurs = occurs_part{0xD0, 0, 1, 5};
  items.push_back(relative);                              // 2
  items.push_back(scope_marker());                        // 3
  items.push_back(field(1, "NEXT"));  // 4
  build(items, {field(1, "INNER", -1, storage_part{}, 22), field(1, "OWN")});
  // Joins answer and name into one text, such as "0NEXT" or "1-", so that one comparison checks
  // both. A copy exists to be freed only on answer 0.
  auto found = [&](prg_node* program, const uint8_t* from, uint32_t reference, bool rel, prg_node** owner) {
    uint8_t* copy = nullptr;
    std::string name = "-";
    uint16_t answer = 0;
    call([&] {
      answer = rec_depending_item(program, from, reference, rel, owner, &copy);
      if (answer == 0) {
        name.assign(reinterpret_cast<const char*>(dd_name(copy)), dd_name_length(copy));
        svc_free(copy);
      }
    });
    return std::to_string(answer) + name;
  };
  prg_node* owner = nullptr;
  // Relative: the scope marker after REL counts as one record.
  EXPECT_EQ(found(root_, record("REL"), 2, true, &owner), "0NEXT");
  // REL is at position 2, so a distance of 2 reaches NEXT at 4, and 3 goes one past the last item.
  EXPECT_EQ(found(root_, record("REL"), 3, true, &owner), "1-");  // the list's end
  // Absolute: an item of the enclosing program from INNER.
  EXPECT_EQ(found(inner_, nullptr, dd_self(record("CNT")), false, &owner), "0CNT");
  // The owner is the program whose list holds the record, which need not be the program the search
  // started from.
  EXPECT_EQ(owner, root_);
  EXPECT_EQ(found(inner_, nullptr, dd_self(inner_items_[1]), false, &owner), "0OWN");
  EXPECT_EQ(owner, inner_);
  // Before every program's list.
  uint8_t* copy = nullptr;
  EXPECT_EQ(call([&] { rec_depending_item(inner_, nullptr, root_->sec3_ref - 4, false, &owner, &copy); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17010});
}

TEST_F(DataItemsTest, AMissingPointerOrDependingItemOrAMissingContextIsAnInternalError) {
  std::vector<item> items;
  // The list has three items, at positions 0 to 2, so position 3 leads to the record that ends it
  // and not to a pointer item.
  items.push_back(field(1, "LOSTPTR", -1, in_frame(0, 0x80, 4, 3)));  // the list's end record
  item table = field(1, "LOSTDEP", -1, in_frame(8));
  table.occurs = occurs_part{0xD0, 5, 1, 10};  // five records after it: past the list
  items.push_back(table);
  // A count asked for outside the evaluation of a reference: data access
  // has no context to evaluate its item in.
  table = field(1, "NOCONTEXT", -1, in_frame(8));
  table.occurs = occurs_part{0xC0, 0, 1, 10};
  items.push_back(table);
  build(items);
  struct row {
    const char* name;
    uintptr_t code;
  };
  for (const row& r : {row{"LOSTPTR", 17002}, row{"LOSTDEP", 17003}, row{"NOCONTEXT", 18475}}) {
    // Messages are cleared for each row, so that the list compared below holds only the error of
    // that row.
    front_end::messages.clear();
    uint64_t address = 0;
    uint32_t count = 0;
    EXPECT_EQ(call([&] {
                // The lost pointer shows up when an address is computed, the other two when the
                // count is asked for, because only the count needs the depending item.
                if (r.code == 17002) rec_item_address(root_, frame(5000), record(r.name), nullptr, &address);
                else rec_occurs_count(root_, record(r.name), nullptr, &count);
              }),
              -1);
    EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{r.code});
  }
}

TEST_F(DataItemsTest, ANameChainGetsCopiesOfTheRecordsNamesNewestFirst) {
  build({field(1, "FIRST"), field(1, "SECOND-NAME")});
  // The chain must start as null: each call puts its link in front of what the pointer holds, and
  // the first link's next is expected to end the chain.
  name_link* chain = nullptr;
  call([&] {
    EXPECT_EQ(rec_name_chain_add(record("FIRST"), &chain), 0);
    EXPECT_EQ(rec_name_chain_add(record("SECOND-NAME"), &chain), 0);
  });
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(text(chain->name), "SECOND-NAME");
  EXPECT_EQ(chain->name->flag, 0);
  EXPECT_EQ(text(chain->next->name), "FIRST");
  EXPECT_EQ(chain->next->next, nullptr);
  uint8_t* at = nullptr;
  call([&] { EXPECT_EQ(rec_root_address(root_, dd_self(record("FIRST")), &at), 0); });
  // The reference is turned back into a pointer to the record inside the unit, not to a copy, so
  // there is nothing to free.
  EXPECT_EQ(at, record("FIRST"));
}

TEST_F(DataItemsTest, AGroupIsVariableWhenItsTableDependsOnAnItemInsideIt) {
  std::vector<item> items = variable_record();
  // T takes its count from N at position 7, which is a member of the same group, whereas TAB in
  // the other record counts by CNT, which is outside OUTER.
  items.push_back(group(1, "SELFCOUNT", -1, 44, 200));     // 6
  items.push_back(field(2, "N", 6, in_frame(200)));  // 7
  item table = field(2, "T", 6, in_frame(204));
  table.occurs = occurs_part{0xC0, 7, 1, 10};
  items.push_back(table);
  build(items);
  call([&] {
    EXPECT_EQ(rec_check_variable(root_, record("INNERG")), 1);  // CNT lies outside
    EXPECT_EQ(rec_check_variable(root_, record("SELFCOUNT")), 0);
    // HDR is no table itself; its answer follows from the group around it.
    EXPECT_EQ(rec_check_variable(root_, record("HDR")), 1);
  });
}

TEST_F(DataItemsTest, TheItemNamedLikeANestedProgram) {
  // OTHER stands first, so the item has to be found by its name and kind and not by its place in
  // the list.
  build({field(1, "CNT")}, {field(1, "OTHER"), field(1, "INNER", -1, storage_part{}, 22)});
  uint8_t* copy = nullptr;
  call([&] {
    ASSERT_EQ(rec_program_item(inner_, &copy), 0);
    EXPECT_EQ(dd_kind(copy), 22);
    svc_free(copy);
    EXPECT_EQ(rec_program_item(root_, &copy), 2);  // not a nested program
  });
}

TEST_F(DataItemsTest, ANestedProgramWithoutItsItemHasNone) {
  // The name matches but the item is not of kind 22, so the name alone does not make it the
  // program's item.
  build({field(1, "CNT")}, {field(1, "INNER")});
  uint8_t* copy = nullptr;
  call([&] { EXPECT_EQ(rec_program_item(inner_, &copy), 1); });
}

TEST_F(DataItemsTest, TheObjectDataPointerIsFoundOnlyThroughANameIndex) {
  inner_record_kind_ = 21;  // a program
  const std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 15), field(1, "X")};
  std::vector<uint8_t> object_record(8, 0);
  qdi::put16(object_record, 2, 8);
  struct row {
    bool indexed, object_section;
    uint16_t answer;
  } rows[] = {{true, true, 0}, {false, true, 2}, {true, false, 2}};
  // Both the name index and the object section are needed; with either one missing the answer is
  // 2.
  for (const row& r : rows) {
    indexed_ = r.indexed;
    more_sections_.clear();
    if (r.object_section) more_sections_ = {program_section(6, 2, {qdi::data(object_record)})};
    // The fixture is built once per row, so the item lists of the previous build are emptied
    // first; inner_items_[0] below must belong to the current unit.
    outer_.clear();
    inner_items_.clear();
    build({field(1, "TOP")}, inner);
    // Starts as a non-null value, so that the null expected on failure proves that the call itself
    // cleared the pointer.
    const uint8_t* pointer = reinterpret_cast<const uint8_t*>(1);
    call([&] { EXPECT_EQ(rec_object_data_item(inner_, 0, &pointer), r.answer) << r.indexed << r.object_section; });
    EXPECT_EQ(pointer, r.answer == 0 ? inner_items_[0] : nullptr);
  }
}

}  // namespace
}  // namespace debugengine::testing
