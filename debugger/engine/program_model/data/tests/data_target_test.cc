// Data items of a running program (tests/programs/data_items.s) addressed
// from their data description records: working storage in its data area,
// storage in its machine frame, items based on pointers and a table that
// depends on a count, against the labels, the values the program stored
// and gdb's view of the same storage.
#include <regex>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_fixture.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

const std::string kDataItemsProgram = ENGINE_DATA_ITEMS;

storage_part data_area_part(uint32_t offset, uint32_t length = 4) { return {kDataArea, 0, length, -1, offset}; }

class DataTargetTest : public TargetOn<DataItemsTest> {
 protected:
  static uint64_t symbol(const std::string& name) { return nm_value(kDataItemsProgram, name); }
  static uint16_t code_offset(const std::string& label) {
    return static_cast<uint16_t>(symbol(label) - symbol("$DATAP.CODE"));
  }

  void SetUp() override {
    module_ = "dataitems";
    area_ = "DATAP";
    statement_offsets_ = {code_offset("datap_stop"), code_offset("datap_second"), code_offset("datap_second")};
    std::vector<item> items;
    item count = field(1, "CNT", -1, data_area_part(0));  // PIC 9(9) COMP-5
    count.attribute = 2;
    count.digits = 9;
    items.push_back(count);                                                          // 0
    item table = field(1, "TAB", -1, data_area_part(4));
    table.occurs = occurs_part{0xC0, 0, 1, 10};
    items.push_back(table);                                                          // 1
    items.push_back(field(1, "PTR", -1, data_area_part(48, 8)));                            // 2
    items.push_back(field(1, "BASE1000", -1, data_area_part(56, 8)));                       // 3
    items.push_back(field(1, "BASED", -1, storage_part{kDataArea, 0x80, 4, 2, 4}));  // 4
    items.push_back(field(1, "DOWN8", -1, storage_part{kDataArea, 0x90, 4, 3, 8}));  // 5
    items.push_back(field(1, "FRAMED", -1, in_frame(16, 0x10)));                     // 6
    items.push_back(field(1, "FRAMEPTR", -1, in_frame(8, 0x10, 8)));                 // 7
    items.push_back(field(1, "FRAMEBASED", -1, in_frame(4, 0x80, 4, 7)));            // 8
    for (const item& i : variable_items()) items.push_back(i);                       // 9 on
    // Statements 2 (datap_stop) to 4 (datap_second): CNT is the check's own
    // item, TAB follows it, PTR lies apart; the last range ends before the
    // stop.
    linkage_ = {{0x40, -3, 2, 4, 0}, {0x20, 5, 2, 4, 1}, {0x00, 7, 2, 4, 2}, {0x00, 9, 4, 4, 1}};
    build(items, inner_list_, deep_list_);
    ASSERT_EQ(start(kDataItemsProgram, ""), 0);
    tgt_location at{};
    at.address = symbol("datap_stop");
    call([&] { eng_set_break(&at); });
    target_event stop{};
    run_to(kTargetBreakpoint, &stop);
    ASSERT_EQ(stop.kind, kTargetBreakpoint);
    call([&] { frame_pointer_ = frm_registers(stop.thread).frame_pointer; });
    context_.program = root_;
    context_.frame = frame(frame_pointer_);
  }

  // Tables that depend on CNT, placed in a frame from offset 100: 01
  // OUTER: 02 INNERG (03 HDR, 03 VTAB OCCURS 1 TO 10 DEPENDING ON CNT, 4
  // bytes each), 02 TAIL placed after INNERG's current length; BIG, 16-byte
  // elements up to 2^32 - 1 of them; and FTAB, whose count FCNT lies in the
  // machine frame, 24 bytes below the frame pointer. (The records number levels 1, 2, 3 down a group.)
  static std::vector<item> variable_items() {
    constexpr int kOuter = 9;
    std::vector<item> items;
    items.push_back(group(1, "OUTER", -1, 50, 100));                 // 9
    items.push_back(group(2, "INNERG", kOuter, 44, 100));            // 10
    items.push_back(field(3, "HDR", kOuter + 1, in_frame(100)));     // 11
    item table = field(3, "VTAB", kOuter + 1, in_frame(104));
    table.occurs = occurs_part{0xC0, 0, 1, 10};
    items.push_back(table);                                          // 12
    items.push_back(field(2, "TAIL", kOuter, in_frame(100, 0x20, 2)));  // 13
    item big = field(1, "BIG", -1, in_frame(0, 0, 16));
    big.occurs = occurs_part{0xC0, 0, 1, 0xFFFFFFFF};
    items.push_back(big);                                            // 14
    item frame_count = field(1, "FCNT", -1, in_frame(24, 0x10));
    frame_count.attribute = 2;
    frame_count.digits = 9;
    items.push_back(frame_count);                                    // 15
    table = field(1, "FTAB", -1, in_frame(32, 0x10));
    table.occurs = occurs_part{0xC0, kOuter + 6, 1, 10};
    items.push_back(table);                                          // 16
    return items;
  }

  // Stores the count CNT's storage holds.
  void store_count(uint32_t value) {
    tgt_mem_request write{nullptr, nullptr, 0, symbol("count"), sizeof value, &value};
    call([&] { ASSERT_EQ(eng_write_target(&write), 0); });
  }

  uint64_t address_of(const char* name, uint16_t expected = 0) {
    uint64_t address = 0;
    call([&] { EXPECT_EQ(rec_item_address(root_, frame(frame_pointer_), record(name), nullptr, &address), expected); });
    return address;
  }

  uint64_t frame_pointer_ = 0;
  std::vector<item> inner_list_{field(1, "INNER", -1, storage_part{}, 22)};
  std::vector<item> deep_list_{field(1, "DEEP", -1, storage_part{}, 22)};
};

TEST_F(DataTargetTest, AddressesAndValuesAgreeWithTheProgramAndGdb) {
  struct row {
    const char* name;
    uint64_t address;
    uint32_t value;  // what the program stored there
  };
  const uint64_t based = symbol("based_area") + 4;
  for (const row& r : {row{"CNT", symbol("count"), 3}, row{"TAB", symbol("table"), 10},
                       row{"BASED", based, 0x55667788}, row{"FRAMED", frame_pointer_ - 16, 0x11223344},
                       row{"FRAMEBASED", symbol("frame_area") + 4, 0x66778899}}) {
    SCOPED_TRACE(r.name);
    const uint64_t address = address_of(r.name);
    EXPECT_EQ(address, r.address);
    EXPECT_EQ(read<uint32_t>(address), r.value);
  }
  // A downward item 8 bytes from a base of 1000; its base from its address.
  EXPECT_EQ(address_of("DOWN8"), 992u);
  uint64_t base = 0;
  call([&] { EXPECT_EQ(rec_extension_offset(root_, record("DOWN8"), 992, &base), 0); });
  EXPECT_EQ(base, 1000u);

  // gdb, in a run of its own stopped at the same place: the static storage
  // at the same addresses, the based item where its pointer points.
  std::string command = "gdb -nx -batch -ex 'break *" + std::to_string(symbol("datap_stop")) +
                        "' -ex run -ex 'print/x &count' -ex 'print/x &table' -ex 'print/x *(long*)&pointer + 4'"
                        " -ex 'print/x *(int*)($rbp - 16)' " + kDataItemsProgram + " 2>&1";
  std::vector<uint64_t> printed;
  const std::regex value_line(R"(^\$[0-9]+ = 0x([0-9a-f]+))");
  for (const std::string& line : dbgtarget_test::output_lines(command)) {
    std::smatch m;
    if (std::regex_search(line, m, value_line)) printed.push_back(std::stoull(m[1], nullptr, 16));
  }
  EXPECT_EQ(printed, (std::vector<uint64_t>{address_of("CNT"), address_of("TAB"), address_of("BASED"), 0x11223344}));
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataTargetTest, TheCountTheProgramHoldsDecidesTheTable) {
  for (const auto& [stored, expected] : {std::pair{0u, kDataCountOutOfRange}, std::pair{3u, kDataDone},
                                         std::pair{10u, kDataDone}, std::pair{11u, kDataCountOutOfRange}}) {
    SCOPED_TRACE(stored);
    const uint16_t answer = expected;
    const uint32_t kept = stored;
    store_count(kept);
    uint32_t count = 99, length = 0;
    in_access([&] {
      EXPECT_EQ(rec_occurs_count(root_, record("TAB"), nullptr, &count), answer);
      EXPECT_EQ(rec_table_length(root_, record("TAB"), nullptr, &length), answer);
    });
    EXPECT_EQ(count, kept);
    if (answer == kDataDone) {
      EXPECT_EQ(length, 4 * kept);
    }
  }
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataTargetTest, ATableDependingOnACountShrinksItsGroupsAndMovesTheItemsAfterThem) {
  struct row {
    uint32_t count;
    uint16_t answer;
    uint32_t innerg, outer, table;
    uint64_t tail;
  };
  // Stored 44 and 50; 10 elements of 4 bytes, (10 - n) x 4 missing.
  for (const row& r : {row{3, 0, 16, 22, 12, 5000 + 100 + 16}, row{10, 0, 44, 50, 40, 5000 + 100 + 44},
                       row{1, 0, 8, 14, 4, 5000 + 100 + 8}, row{0, kDataCountOutOfRange, 0, 0, 0, 0},
                       row{11, kDataCountOutOfRange, 0, 0, 0, 0}}) {
    SCOPED_TRACE(r.count);
    store_count(r.count);
    uint32_t innerg = 0, outer = 0, table = 0, count = 99, shrink = 0;
    uint64_t tail = 0;
    in_access([&] {
      EXPECT_EQ(rec_occurs_count(root_, record("VTAB"), nullptr, &count), r.answer);
      EXPECT_EQ(rec_item_length(root_, record("INNERG"), nullptr, &innerg), r.answer);
      EXPECT_EQ(rec_item_length(root_, record("OUTER"), nullptr, &outer), r.answer);
      EXPECT_EQ(rec_table_length(root_, record("VTAB"), nullptr, &table), r.answer);
      EXPECT_EQ(rec_item_address(root_, frame(5000), record("TAIL"), nullptr, &tail), r.answer);
      EXPECT_EQ(rec_variable_shrink(root_, record("INNERG"), nullptr, &shrink), r.answer);
    });
    EXPECT_EQ(count, r.count);  // stored also when out of range
    if (r.answer != 0) continue;
    EXPECT_EQ(innerg, r.innerg);
    EXPECT_EQ(outer, r.outer);
    EXPECT_EQ(table, r.table);
    EXPECT_EQ(tail, r.tail);
    EXPECT_EQ(shrink, 44 - r.innerg);
  }
  // A count in the frame while the context has no frame cannot be read.
  uint32_t count = 0;
  in_access([&] {
    ses_operand().data_access->frame = nullptr;
    EXPECT_EQ(rec_occurs_count(root_, record("FTAB"), nullptr, &count), kDataCountUnreadable);
  });
  // With the stop's frame it is read there.
  uint32_t in_frame_count = 4;
  tgt_mem_request write{nullptr, nullptr, 0, frame_pointer_ - 24, sizeof in_frame_count, &in_frame_count};
  call([&] { ASSERT_EQ(eng_write_target(&write), 0); });
  context_.frame = frame(frame_pointer_);
  in_access([&] { EXPECT_EQ(rec_occurs_count(root_, record("FTAB"), nullptr, &count), kDataDone); });
  EXPECT_EQ(count, 4u);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataTargetTest, ProductsBeyondThirtyTwoBitsAreNotAvailable) {
  uint32_t length = 0;
  store_count(0x20000000);
  in_access([&] { EXPECT_EQ(rec_table_length(root_, record("BIG"), nullptr, &length), kDataNotAvailable); });
  store_count(0x0FFFFFFF);
  in_access([&] { EXPECT_EQ(rec_table_length(root_, record("BIG"), nullptr, &length), 0); });
  EXPECT_EQ(length, 0xFFFFFFF0u);
}

TEST_F(DataTargetTest, StatementAddressesAndTheLinkageItemsOverlappingAnArea) {
  uint64_t address = 0;
  call([&] { EXPECT_EQ(rec_stmt_address(root_, 2, &address), 0); });
  EXPECT_EQ(address, symbol("datap_stop"));
  call([&] { EXPECT_EQ(rec_stmt_address(root_, 4, &address), 0); });
  EXPECT_EQ(address, symbol("datap_second"));

  link_check check{};
  check.tag = kLinkCheckTag;
  check.program = root_;
  check.frame = frame(frame_pointer_);
  check.code_address = symbol("datap_stop");
  check.area_address = symbol("count");
  check.area_length = 8;
  call([&] {
    check.record = dd_copy(record("CNT"));
    EXPECT_EQ(rec_linkage_items(&check), 0);
  });
  EXPECT_EQ(check.first.set, 1);
  EXPECT_EQ(check.first.flag, 1);
  EXPECT_EQ(check.first.value, -3);
  EXPECT_EQ(check.second.set, 0);
  ASSERT_NE(check.next, nullptr);  // TAB begins inside the area
  EXPECT_EQ(text(check.next->record), "TAB");
  EXPECT_EQ(check.next->area_address, symbol("table"));
  EXPECT_EQ(check.next->area_length, 4u);
  EXPECT_EQ(check.next->second.set, 1);
  EXPECT_EQ(check.next->second.value, 5);
  EXPECT_EQ(check.next->first.set, 0);
  EXPECT_EQ(check.next->next, nullptr);  // PTR lies apart; the last range ends before the stop

  // An area that no other item meets, at a place outside every range.
  link_check alone = check;
  alone.next = nullptr;
  alone.first = alone.second = {};
  alone.code_address = symbol("datap_end");
  call([&] { EXPECT_EQ(rec_linkage_items(&alone), 1); });
  EXPECT_EQ(alone.next, nullptr);
}

// Object instance data: the object data pointer item (kind 15, named like
// the program) holds the base. DEEP, a nested program, takes INNER's.
class ObjectDataTargetTest : public DataTargetTest {
 protected:
  void SetUp() override {
    inner_record_kind_ = 21;
    // INNER's object section: present, its contents not read here; the
    // pointer item is found through the name index.
    std::vector<uint8_t> object_record(8, 0);
    qdi::put16(object_record, 2, 8);
    more_sections_ = {program_section(6, 2, {qdi::data(object_record)})};
    indexed_ = true;
    inner_list_ = {field(1, "INNER", -1, data_area_part(48, 8), 15), field(1, "OBJITEM", -1, storage_part{kDataArea, 0x08, 4, -1, 4}),
                   field(1, "OBJDOWN", -1, storage_part{kDataArea, 0x18, 4, -1, 8})};
    deep_list_ = {field(1, "DEEP", -1, std::nullopt, 22), field(1, "DEEPOBJ", -1, storage_part{kDataArea, 0x08, 4, -1, 4})};
    DataTargetTest::SetUp();
  }
};

TEST_F(ObjectDataTargetTest, ObjectInstanceDataLiesFromTheObjectDataPointer) {
  const uint64_t based = symbol("based_area");
  struct row {
    prg_node* program;
    const uint8_t* record;
    uint64_t address;
  };
  dbi_ref ref = 0;
  const uint8_t* deep_item = nullptr;
  for (const uint8_t* r = dd_first(deep_, &ref); r != nullptr; r = dd_next(deep_, &ref)) deep_item = r;
  for (const row& r : {row{inner_, inner_items_[1], based + 4}, row{inner_, inner_items_[2], based - 8},
                       row{deep_, deep_item, based + 4}}) {
    SCOPED_TRACE(text(r.record));
    context_.program = r.program;
    uint64_t address = 0;
    call([&] { EXPECT_EQ(rec_item_address(r.program, nullptr, r.record, nullptr, &address), 0); });
    EXPECT_EQ(address, r.address);
  }
  // The pointer item of a program with no object sections is missing.
  const uint8_t* pointer = nullptr;
  call([&] { EXPECT_EQ(rec_object_data_item(deep_, 0, &pointer), 1); });  // a nested program
  call([&] { EXPECT_EQ(rec_object_data_item(inner_, 3, &pointer), 1); });  // no base kind 3
  call([&] { EXPECT_EQ(rec_object_data_item(inner_, 1, &pointer), 2); });  // no kind-19 item
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing
