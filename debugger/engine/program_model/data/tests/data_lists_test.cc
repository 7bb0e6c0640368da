// Lists built from the data description records: class data, file record
// names and file control information, on units built from item tables.
#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/data_fixture.h"

namespace debugengine::testing {
namespace {

// Works on its own copy of the item and sets all three bytes, so an argument left out puts 0 in
// its byte and does not keep the old value.
item marked(item i, uint8_t byte0, uint8_t byte2 = 0, uint8_t byte3 = 0) {
  i.byte0 = byte0;
  i.byte2 = byte2;
  i.byte3 = byte3;
  return i;
}
constexpr uint8_t kVisible = 0x04;  // byte 0: visible from nested programs
constexpr uint8_t kLeftOut = 0x04;  // byte 2: left out of record-name lists
// The class is held in the upper half of byte 3: 0x20 is 2 << 4, which a request for level 2
// finds. The two 0x04 marks above differ only by the byte they go into, so the argument order of
// marked matters.
constexpr uint8_t kClass2 = 0x20, kClass3 = 0x30;

class DataListsTest : public DataItemsTest {
 protected:
  // Set in the constructor because the index has to be asked for before a test calls build.
  DataListsTest() { indexed_ = true; }  // files are found by name
  // Reads just count entries, so a null array is fine when count is 0.
  std::vector<std::string> names(uint32_t count, name_record** array) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(text(array[i]));
    return out;
  }
  name_record* name(const std::string& text) {
    name_record* made = nullptr;
    call([&] { made = svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), 3); });
    return made;
  }
};

// For level 2 the level 1 and level 77 items A, B and V are listed, V even though a scope marker
// precedes it. C is left out for its class, D for its level 2 in the record, and E as an item of
// kind 8 without storage.
TEST_F(DataListsTest, ClassDataOfTheProgramAndOfEveryNestingLevel) {
  build({field(1, "TOP")},
        {field(1, "INNER", -1, storage_part{}, 22), marked(field(1, "A"), 0, 0, kClass2),
         marked(field(77, "B"), 0, 0, kClass2), marked(field(1, "C"), 0, 0, kClass3),
         marked(field(2, "D"), 0, 0, kClass2), marked(field(1, "E", -1, std::nullopt, 8), 0, 0, kClass2),
         scope_marker(), marked(field(1, "V"), kVisible, 0, kClass2)},
        {field(1, "DEEP", -1, storage_part{}, 22), marked(field(1, "X"), 0, 0, kClass2)});
  auto chain = [&](prg_node* program, uint8_t level, uint16_t scope, uint16_t* answer) {
    std::vector<std::string> out;
    call([&] {
      class_item* head = nullptr;
      *answer = rec_class_data(program, level, scope, &head);
      for (class_item* at = head; at != nullptr; at = at->next)
        out.push_back(text(at->record) + (at->program == inner_ ? "@INNER" : at->program == deep_ ? "@DEEP" : "@?"));
      // The texts have been copied into out by now, so the whole chain can be released at once.
      if (head != nullptr) svc_free_chain(head);
    });
    return out;
  };
  // Starts at a value that no call here is expected to give, so an answer that was not set is
  // noticed.
  uint16_t answer = 99;
  EXPECT_EQ(chain(inner_, 2, 0, &answer), (std::vector<std::string>{"A@INNER", "B@INNER", "V@INNER"}));
  EXPECT_EQ(answer, 0);
  // With scope 1 the enclosing program's items come first, and only the visible ones: A and B of
  // INNER are missing. The answer 2 comes with a filled chain, so here a value other than 0 is no
  // refusal.
  EXPECT_EQ(chain(deep_, 2, 1, &answer), (std::vector<std::string>{"V@INNER", "X@DEEP"}));
  EXPECT_EQ(answer, 2);
  // No item has class 4; that is an empty chain with answer 0, unlike the refused requests below.
  EXPECT_EQ(chain(inner_, 4, 0, &answer), std::vector<std::string>{});
  EXPECT_EQ(answer, 0);
  struct refused {
    prg_node* program;
    uint8_t level;
    uint16_t scope;
  };
  // Refused are the unit's root, the levels 0 and 7 and the scope 2, each with the other arguments
  // valid.
  for (const refused& r : {refused{root_, 2, 0}, refused{inner_, 0, 0}, refused{inner_, 7, 0}, refused{inner_, 2, 2}}) {
    chain(r.program, r.level, r.scope, &answer);
    EXPECT_EQ(answer, 1);
  }
  call([&] { EXPECT_EQ(rec_class_data(inner_, 2, 0, nullptr), 1); });
  // The place for the chain is null here too, but the missing program decides: it is an internal
  // error and not answer 1.
  EXPECT_EQ(call([&] { rec_class_data(nullptr, 2, 0, nullptr); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17070});
}

TEST_F(DataListsTest, RecordNamesOfTheProgramAndTheVisibleOnesAround) {
  // Kinds 11 and 12 both count as records. SUB is left out for its level 2, HIDDEN for its mark in
  // byte 2.
  build({field(1, "TOP", -1, storage_part{}, 11)},
        {field(1, "INNER", -1, storage_part{}, 22), field(1, "FREC1", -1, storage_part{}, 11),
         field(1, "FREC2", -1, storage_part{}, 12), marked(field(1, "HIDDEN", -1, storage_part{}, 11), 0, kLeftOut),
         field(2, "SUB", -1, storage_part{}, 11), marked(field(1, "VREC", -1, storage_part{}, 12), kVisible)},
        {field(1, "DEEP", -1, storage_part{}, 22), field(1, "DREC", -1, storage_part{}, 11)});
  auto listed = [&](prg_node* program, uint16_t selector) {
    uint32_t count = 99;
    name_record** array = nullptr;
    call([&] { EXPECT_EQ(rec_record_names(program, selector, &count, &array), 0); });
    // An empty list is given as a null array, and a list with entries has an array.
    EXPECT_EQ(array == nullptr, count == 0);
    return names(count, array);
  };
  EXPECT_EQ(listed(inner_, 1), (std::vector<std::string>{"FREC1", "FREC2", "VREC"}));
  // DEEP's own record comes first, then the visible VREC of INNER; FREC1 and FREC2 have no mark
  // and stay out.
  EXPECT_EQ(listed(deep_, 1), (std::vector<std::string>{"DREC", "VREC"}));  // the root's are not the program's
  EXPECT_EQ(listed(inner_, 2), std::vector<std::string>{});
}

TEST_F(DataListsTest, TheRecordsOfOneFileAndAFileWithoutRecords) {
  // The last argument of a field is the position of its parent. AFTER names FILEB at 6, but the
  // level 77 item W stands between them and ends FILEB's records, so the list for FILEB is empty.
  std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22),
                          marked(field(1, "FILEA", -1, std::nullopt, 20), kVisible),  // 1
                          field(1, "RA1", 1), marked(field(1, "RAX", 1), 0, kLeftOut), field(2, "RA1-PART", 2),
                          field(1, "RA2", 1),
                          field(1, "FILEB", -1, std::nullopt, 20),  // 6
                          field(77, "W"), field(1, "AFTER", 6)};
  // The first number of each file_info is the position of its file item in INNER's list: 1 for
  // FILEA, 6 for FILEB.
  build({field(1, "TOP")}, inner, {field(1, "DEEP", -1, storage_part{}, 22)},
        {{}, {file_info{1, {{7, "KEY-A"}, {9, "STATUS"}}}, file_info{6, {}}}});
  struct row {
    prg_node* program;
    const char* file;
    uint16_t answer;
    std::vector<std::string> records;
  };
  // A file without records is answered with 0 and an empty list, an unknown file with 1. FILEB is
  // unknown from DEEP because it lacks the visible mark that FILEA has.
  for (const row& r : {row{inner_, "FILEA", 0, {"RA1", "RA2"}}, row{deep_, "FILEA", 0, {"RA1", "RA2"}},
                       row{inner_, "FILEB", 0, {}}, row{deep_, "FILEB", 1, {}}, row{inner_, "NOFILE", 1, {}}}) {
    SCOPED_TRACE(r.file);
    uint32_t count = 99;
    name_record** array = nullptr;
    call([&] { EXPECT_EQ(rec_file_record_names(r.program, name(r.file), &count, &array), r.answer); });
    EXPECT_EQ(array == nullptr, count == 0);
    EXPECT_EQ(names(count, array), r.records);
  }
}

TEST_F(DataListsTest, FileControlInformationInEntryOrder) {
  std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22),
                          marked(field(1, "FILEA", -1, std::nullopt, 20), kVisible),
                          field(1, "FILEB", -1, std::nullopt, 20)};
  build({field(1, "TOP")}, inner, {field(1, "DEEP", -1, storage_part{}, 22)},
        {{}, {file_info{1, {{7, "KEY-A"}, {9, "STATUS"}}}, file_info{2, {{3, "B"}}}}});
  struct row {
    prg_node* program;
    const char* file;
    uint16_t answer;
    std::vector<uint16_t> values;
    std::vector<std::string> names;
  };
  // Values and names are parallel arrays: entry 0 of FILEA is 7 with KEY-A, entry 1 is 9 with
  // STATUS.
  for (const row& r : {row{inner_, "FILEA", 0, {7, 9}, {"KEY-A", "STATUS"}}, row{deep_, "FILEA", 0, {7, 9}, {"KEY-A", "STATUS"}},
                       row{inner_, "FILEB", 0, {3}, {"B"}}, row{deep_, "FILEB", 1, {}, {}},
                       row{inner_, "NOFILE", 1, {}, {}}}) {
    SCOPED_TRACE(r.file);
    // The call must set count to 0 even when the file is not found; a count left at 99 would make
    // the comparison below read 99 values from a null pointer.
    uint32_t count = 99;
    uint16_t* values = nullptr;
    name_record** array = nullptr;
    call([&] { EXPECT_EQ(rec_file_info(r.program, name(r.file), &count, &values, &array), r.answer); });
    EXPECT_EQ(std::vector<uint16_t>(values, values + count), r.values);
    EXPECT_EQ(names(count, array), r.names);
  }
}

}  // namespace
}  // namespace debugengine::testing
