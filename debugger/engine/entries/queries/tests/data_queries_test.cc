// The data queries played as a front end against units built from item
// tables: a group's members, file record names, file control information
// and parent classes; their refusals, the name case mode kept across every
// ending, and data names and program names from outside as a table.
#include <cstring>
#include <functional>
#include <iterator>
#include <random>

#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/tests/data_fixture.h"
#include "debugger/engine/tests/name_mutations.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {

constexpr uint8_t kSeenFromNested = 0x04;  // byte 0: visible from nested programs

// The item is taken by value, so the caller's item is untouched. The assignment replaces the whole
// of byte 0 instead of adding a bit, so any other flag set there beforehand is lost.
item seen_from_nested(item i) {
  i.byte0 = kSeenFromNested;
  return i;
}

class DataQueryTest : public LiveFrontEnd<DataItemsTest> {
 protected:
  // These are defaults for the units that build() makes, so a test that wants something else
  // changes them before it calls build(), as the parent class test does with kind 23.
  DataQueryTest() {
    indexed_ = true;          // names are found through the index
    inner_record_kind_ = 21;  // INNER is a program of its own
  }

  // The message numbers and first inserts of ERR, "number insert insert".
  static std::vector<std::string> told(const ERR* err) {
    // A null ERR gives an empty vector, so a caller that uses at(0) gets an exception when no
    // message came back.
    std::vector<std::string> out;
    for (uint16_t i = 0; err != nullptr && i < err->count; ++i) {
      std::string line = std::to_string(err->entries[i].number);
      // Each insert follows a space, even an empty one: message 53263 with an empty insert becomes
      // "53263 " with the space at its end, while a message without inserts is the bare number.
      for (uint16_t k = 0; k < err->entries[i].insert_count; ++k) line += std::string(" ") + err->entries[i].inserts[k];
      out.push_back(line);
    }
    return out;
  }

  char inner_name_[6] = "INNER";
  char deep_name_[5] = "DEEP";
  program_name_record inner_record_{inner_name_, nullptr, 0x1000};
  // Kind 0x1100 goes with two names, the outer program and the one nested in it; kind 0x1000 above
  // goes with the first name alone.
  program_name_record deep_record_{inner_name_, deep_name_, 0x1100};
};

// INNER's items: a group with members at two levels, an unnamed member,
// a table, a name in two groups, an elementary item after it.
std::vector<item> group_items() {
  // The third argument is the parent's index in this vector (-1 for none), so an item inserted in
  // the middle shifts the numbers that later items refer to. Index 0 is taken by the program's own
  // item, which is why REC is 1 and G is 3.
  std::vector<item> items{field(1, "INNER", -1, storage_part{}, 22)};  // 0
  items.push_back(group(1, "REC", -1, 24, 0));                         // 1
  items.push_back(field(5, "A", 1, in_frame(0)));                     // 2
  items.push_back(group(5, "G", 1, 12, 4));                           // 3
  items.push_back(field(10, "B", 3, in_frame(4)));                    // 4: a table
  // back() is B here, so this line has to stay directly after B's push_back.
  items.back().occurs = occurs_part{0x80, -1, 1, 3};
  items.push_back(field(10, "", 3, in_frame(8)));                     // 5: unnamed
  items.push_back(field(10, "DUP", 3, in_frame(12)));                 // 6
  items.push_back(field(5, "DUP", 1, in_frame(16)));                  // 7
  items.push_back(field(5, "C", 1, in_frame(20)));                    // 8
  // LONE has no parent, so the expected list of REC ends at C even though LONE comes next in the
  // table.
  items.push_back(field(1, "LONE", -1, in_frame(24)));                // 9
  return items;
}

// Null and empty stay apart in the text: no list is "null", a list of no entries is "", and an
// entry without a name is "(null)". A repetition of 0 is left out, so B prints as "10:B*3" and A
// as "5:A".
std::string mlt_print(const MLT* mlt) {
  if (mlt == nullptr) return "null";
  std::string out;
  for (uint16_t i = 0; i < mlt->count; ++i) {
    const mlt_entry& e = mlt->entries[i];
    out += (i == 0 ? "" : " ") + std::to_string(e.level) + ":" + (e.name == nullptr ? "(null)" : e.name);
    if (e.repetition != 0) out += "*" + std::to_string(e.repetition);
  }
  return out;
}

TEST_F(DataQueryTest, MembersOfGroupsAndElementaryItems) {
  build({field(1, "TOP")}, group_items());
  // B lies inside a table: its first word's bit 15 and its OCCURS part's
  // first field (3).
  auto* b = const_cast<uint8_t*>(inner_items_[4]);
  // The word is stored low byte first, so its bit 15 is bit 7 of byte 1. The built items are
  // patched in place, which has to happen after build() and before the first query.
  b[1] |= 0x80;
  auto* occurs = const_cast<uint8_t*>(dd_occurs(b));
  // Low byte first again: 3 + 0 * 256 gives 3, the "*3" expected after B.
  occurs[0] = 3;
  occurs[1] = 0;
  struct row {
    const char* name;
    int16_t result;
    std::string answer;  // the MLT, or the messages
  };
  // DUP is a member of both G and REC, so the bare name is refused with 4380, while DUP OF G
  // settles on one item. An elementary item is a success with a null list, not a refusal. Null,
  // empty and blank names share message 53264.
  const row rows[] = {
      {"REC", 0, "1:REC 5:A 5:G 10:B*3 10:(null) 10:DUP 5:DUP 5:C"},
      {"G OF REC", 0, "5:G 10:B*3 10:(null) 10:DUP"},
      {"G IN REC(1)", 0, "5:G 10:B*3 10:(null) 10:DUP"},
      {"LONE", 0, "null"},                       // elementary: no list
      {"A OF REC", 0, "null"},
      {"DUP OF G", 0, "null"},
      {"DUP", 1, "4380 DUP"},                    // in two groups
      {"NOWHERE", 1, "33 INNER NOWHERE"},
      {"'REC'", 1, "53265 'REC'"},               // a literal is no data name
      {"ALL REC", 1, "3904"},
      {"REC = A", 1, "3904"},                    // the parser's own refusal
      {"", 1, "53264"},
      {"   \t ", 1, "53264"},
      {nullptr, 1, "53264"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name == nullptr ? "(null)" : r.name);
    ERR* err = kUntouched;
    // The start value is neither null nor a real list, so a row expecting "null" passes only if
    // the query itself stored null.
    MLT* mlt = reinterpret_cast<MLT*>(0x77);
    ASSERT_EQ(DBQ_GMLT(session_, &err, &inner_record_, 1, r.name, &mlt), r.result);
    if (r.result == 0) {
      EXPECT_EQ(err, nullptr);
      EXPECT_EQ(mlt_print(mlt), r.answer);
    } else {
      std::string messages;
      for (const std::string& line : told(err)) messages += (messages.empty() ? "" : "; ") + line;
      EXPECT_EQ(messages, r.answer);
    }
    // Checked inside the loop, so that work memory left behind is reported under the name that
    // caused it.
    expect_work_pools_empty();
  }
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataQueryTest, RecordNamesOfEveryFileAndOfOneFile) {
  // RA1 and RA2 name index 1, FILEA, as their parent. FILEB has no item pointing at it, which
  // makes it the file without records.
  std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22),
                          field(1, "FILEA", -1, std::nullopt, 20),  // 1
                          field(1, "RA1", 1, storage_part{}, 11), field(1, "RA2", 1, storage_part{}, 11),
                          field(1, "FILEB", -1, std::nullopt, 20)};  // 4: no records
  build({field(1, "TOP")}, inner, {field(1, "DEEP", -1, storage_part{}, 22)});
  struct row {
    uint32_t kind;
    const char* file;
    int16_t result;
    std::vector<std::string> answer;
  };
  // Kind 1 asks for the records of every file and takes no name; kind 2 asks for one file. The
  // kind is refused even when the file exists, as the row of 0 and FILEA shows. With kind 2 a
  // missing file name is a success with no list, unlike the empty data name of DBQ_GMLT.
  const row rows[] = {
      {1, nullptr, 0, {"RA1", "RA2"}},
      {2, "FILEA", 0, {"RA1", "RA2"}},
      {2, "FILEB", 0, {}},                      // a file without records: RCN null
      {2, "", 0, {}},                           // no file named: RCN null
      {2, nullptr, 0, {}},
      {2, "NOFILE", 1, {"53260 NOFILE"}},
      {2, "filea", 1, {"53260 filea"}},         // names are taken as given
      {0, "FILEA", 1, {"53259"}},
      {3, nullptr, 1, {"53259"}},
      {0x10001, nullptr, 0, {"RA1", "RA2"}},    // the low 16 bits of the slot
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.kind << " " << (r.file == nullptr ? "(null)" : r.file));
    ERR* err = kUntouched;
    RCN* rcn = reinterpret_cast<RCN*>(0x77);
    ASSERT_EQ(DBQ_GRCN(session_, &err, &inner_record_, 1, r.kind, r.file, &rcn), r.result);
    std::vector<std::string> answer;
    if (r.result == 0) {
      EXPECT_EQ(err, nullptr);
      // The pointer is compared on its own because the loop below gives the same empty answer for
      // a null list and for a list of no entries.
      EXPECT_EQ(rcn == nullptr, r.answer.empty());
      for (uint16_t i = 0; rcn != nullptr && i < rcn->count; ++i) answer.push_back(rcn->entries[i]);
    } else {
      answer = told(err);
    }
    EXPECT_EQ(answer, r.answer);
  }
  expect_work_pools_empty();
}

TEST_F(DataQueryTest, FileControlInformationInItsOrder) {
  std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22),
                          seen_from_nested(field(1, "FILEA", -1, std::nullopt, 20)),  // 1
                          field(1, "FILEB", -1, std::nullopt, 20)};                 // 2
  // The last argument holds one list per program in the order of the units: nothing for TOP, then
  // two entries for INNER. Each entry starts with the file's item index, so 1 is FILEA with two
  // codes and 2 is FILEB with none.
  build({field(1, "TOP")}, inner, {field(1, "DEEP", -1, storage_part{}, 22)},
        {{}, {file_info{1, {{7, "KEY-A"}, {9, "STATUS"}}}, file_info{2, {}}}});
  struct row {
    program_name_record* program;
    const char* file;
    int16_t result;
    std::string answer;
  };
  // FILEA and FILEB differ in byte 0: DEEP finds FILEA, which is marked as seen from nested
  // programs, and is refused FILEB with the same 53260 as a file that does not exist.
  const row rows[] = {
      {&inner_record_, "FILEA", 0, "7=KEY-A 9=STATUS"},
      {&deep_record_, "FILEA", 0, "7=KEY-A 9=STATUS"},  // visible from the nested program
      {&inner_record_, "FILEB", 0, "null"},             // no entries
      {&inner_record_, "", 0, "null"},
      {&inner_record_, nullptr, 0, "null"},
      {&deep_record_, "FILEB", 1, "53260 FILEB"},
      {&inner_record_, "NOFILE", 1, "53260 NOFILE"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file == nullptr ? "(null)" : r.file);
    ERR* err = kUntouched;
    FCI* fci = reinterpret_cast<FCI*>(0x77);
    ASSERT_EQ(DBQ_GFCI(session_, &err, r.program, 1, r.file, &fci), r.result);
    std::string answer = "null";
    if (r.result != 0) {
      answer = told(err).at(0);
    } else if (fci != nullptr) {
      // Cleared before the entries are added, so a list of no entries would give "" and fail
      // against "null".
      answer.clear();
      for (uint16_t i = 0; i < fci->count; ++i)
        answer += (i == 0 ? "" : " ") + std::to_string(fci->entries[i].code) + "=" + fci->entries[i].text;
    }
    EXPECT_EQ(answer, r.answer);
  }
  expect_work_pools_empty();
}

TEST_F(DataQueryTest, TheNameCaseModeIsTheSameAfterEveryEnding) {
  build({field(1, "TOP")}, group_items());
  // DEEP is given as an outermost program, and this build holds just TOP and INNER, so the program
  // search fails and the query is refused.
  program_name_record unknown{deep_name_, nullptr, 0x1000};
  struct ending {
    const char* what;
    int16_t result;
    int16_t without_caller_memory;  // the caller's allocator refusing its first call
    std::function<int16_t(ERR**)> run;
  };
  // Where without_caller_memory is 0, the query has nothing to hand back: these items hold no
  // files, and the empty file name gives a null FCI. The other endings have to allocate a list or
  // an ERR from the caller, and so answer -2.
  const ending endings[] = {
      {"GMLT done", 0, -2, [&](ERR** e) { MLT* m; return DBQ_GMLT(session_, e, &inner_record_, 1, "REC", &m); }},
      {"GMLT refused", 1, -2, [&](ERR** e) { MLT* m; return DBQ_GMLT(session_, e, &unknown, 1, "REC", &m); }},
      {"GRCN done", 0, 0,  [&](ERR** e) { RCN* r; return DBQ_GRCN(session_, e, &inner_record_, 1, 1, nullptr, &r); }},
      {"GRCN refused", 1, -2, [&](ERR** e) { RCN* r; return DBQ_GRCN(session_, e, &inner_record_, 1, 5, nullptr, &r); }},
      {"GFCI done", 0, 0, [&](ERR** e) { FCI* f; return DBQ_GFCI(session_, e, &inner_record_, 1, "", &f); }},
      {"GFCI refused", 1, -2, [&](ERR** e) { FCI* f; return DBQ_GFCI(session_, e, &inner_record_, 1, "NO", &f); }},
  };
  for (const ending& e : endings) {
    SCOPED_TRACE(e.what);
    // Two modes are tried because a query that put back one fixed value, not the one it found,
    // would still pass with a single mode.
    for (uint16_t mode : {uint16_t{1}, uint16_t{3}}) {
      ses_modes().kinds[0] = mode;
      ERR* err = kUntouched;
      EXPECT_EQ(e.run(&err), e.result);
      EXPECT_EQ(ses_modes().kinds[0], mode);
      counted_allocator::reset(1);
      EXPECT_EQ(e.run(&err), e.without_caller_memory);
      // Disarmed before the next step, which expects -3 from the work memory and not another
      // refusal by the caller's allocator.
      counted_allocator::reset(0);
      EXPECT_EQ(ses_modes().kinds[0], mode);
      // Work memory running out: the program name's work copy.
      set_chunk_source([](size_t) -> void* { return nullptr; });
      // The answer is -3 for each ending, those that would otherwise be refused with 1 included,
      // because the program name is copied before anything is looked up.
      EXPECT_EQ(e.run(&err), -3);
      set_chunk_source(nullptr);
      EXPECT_EQ(ses_modes().kinds[0], mode);
      // An internal error: a node of a kind no program tree holds, met by
      // the program search.
      const uint8_t kind = inner_->prg_kind;
      inner_->prg_kind = 12;
      EXPECT_EQ(e.run(&err), -1);
      // The tree is shared by the remaining modes and endings, so the kind goes back before
      // anything else runs.
      inner_->prg_kind = kind;
      EXPECT_EQ(ses_modes().kinds[0], mode);
    }
  }
  expect_work_pools_empty();
  // Internal errors are expected here, because the bad node kind provokes them; the check is that
  // their codes stay within 11302 to 11307.
  for (uintptr_t code : internal_errors()) EXPECT_TRUE(code >= 11302 && code <= 11307) << code;
}

TEST_F(DataQueryTest, ParentClassesByTheNamesOfTheProgramsRepository) {
  // Replaces the constructor's 21, and has to come before build().
  inner_record_kind_ = 23;  // INNER is a class
  inner_parent_classes_ = {"BASE-A", "BASE-B"};
  build({field(1, "TOP")}, {field(1, "INNER", -1, storage_part{}, 22)});
  char base[] = "BASE-A";
  program_name_record class_record{inner_name_, nullptr, 0x2000};
  // BASE-A is known here just as the name of a parent class, with no program node of its own. As
  // the asking program it is refused with 53254, as the class asked about with 53263.
  program_name_record no_class{base, nullptr, 0x2000};
  struct row {
    const char* name;
    program_name_record* program;
    int16_t result;
    std::vector<std::string> answer;
  };
  const row rows[] = {
      {"INNER", &class_record, 0, {"BASE-A", "BASE-B"}},
      {"BASE-A", &class_record, 1, {"53263 BASE-A"}},  // no class node of that name
      {nullptr, &class_record, 1, {"53263 "}},
      {"INNER", &no_class, 1, {"53254 BASE-A"}},       // the asking program is not there
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name == nullptr ? "(null)" : r.name);
    ERR* err = kUntouched;
    NME* nme = reinterpret_cast<NME*>(0x77);
    ASSERT_EQ(DBQ_GPCL(session_, &err, r.name, r.program, 1, &nme), r.result);
    std::vector<std::string> answer;
    if (r.result == 0) {
      // A null list leaves the answer empty, which then fails the comparison with the two expected
      // names.
      for (uint16_t i = 0; nme != nullptr && i < nme->count; ++i) answer.push_back(nme->entries[i]);
    } else {
      answer = told(err);
    }
    EXPECT_EQ(answer, r.answer);
  }
  expect_work_pools_empty();
}

TEST_F(DataQueryTest, NamesFromOutsideGiveAResultEveryTime) {
  build({field(1, "TOP")}, group_items());
  const std::string long_name(65536, 'A');
  const std::string longest(65535, 'A');
  struct row {
    std::string name;
    int16_t result;
    uint16_t message;
  };
  // A message of 0 means that any message will do. The two long names lie on either side of the
  // 16-bit limit: 65536 bytes must give 53265, while 65535 still fits in 16 bits and may be
  // refused for another reason.
  const row rows[] = {
      {"\"REC\"", 1, 53265},   {"REC OF", 1, 0},         {"OF REC", 1, 0},     {"REC(", 1, 0},
      {"REC)", 1, 0},          {"\x82", 1, 0},           {"REC OF REC OF", 1, 0}, {"-REC", 1, 0},
      {long_name, 1, 53265},   {longest, 1, 0},          {"REC::A", 1, 0},     {"REC->A", 1, 0},
  };
  for (const row& r : rows) {
    // Cut to 20 characters to keep the 64K names out of the failure output.
    SCOPED_TRACE(r.name.substr(0, 20));
    ERR* err = kUntouched;
    MLT* mlt = nullptr;
    EXPECT_EQ(DBQ_GMLT(session_, &err, &inner_record_, 1, r.name.c_str(), &mlt), r.result);
    ASSERT_NE(err, nullptr);
    if (r.message != 0) {
      EXPECT_EQ(err->entries[0].number, r.message);
    }
    RCN* rcn = nullptr;
    // The units hold no files, so any name that is not empty is refused here and in DBQ_GFCI
    // below. An empty name in the table would give 0 instead.
    EXPECT_EQ(DBQ_GRCN(session_, &err, &inner_record_, 1, 2, r.name.c_str(), &rcn), 1);
    FCI* fci = nullptr;
    EXPECT_EQ(DBQ_GFCI(session_, &err, &inner_record_, 1, r.name.c_str(), &fci), 1);
  }
  // Mutated names: each gives a result and, when refused, a message.
  std::mt19937 random(140);
  const std::string seeds[] = {"G OF REC", "DUP OF G IN REC(1)", "B OF G(2)", "'REC'", "LONE"};
  // The alphabet ends in a NUL of its own. Taking the size minus 1 drops just the literal's
  // terminator, whereas a string_view made from the pointer alone would stop before that NUL.
  const char alphabet[] = " \t'\"()-:OFINALL0123456789>\x81\x82\xE0\x00";
  for (int n = 0; n < 2000; ++n) {
    const std::string name =
        mutated_name(random, seeds[random() % std::size(seeds)], std::string_view(alphabet, sizeof alphabet - 1));
    SCOPED_TRACE(name);
    ERR* err = kUntouched;
    MLT* mlt = nullptr;
    // c_str() ends at the first NUL, so a mutated name containing one reaches the query shortened,
    // or empty if the NUL comes first.
    const int16_t result = DBQ_GMLT(session_, &err, &inner_record_, 1, name.c_str(), &mlt);
    ASSERT_TRUE(result == 0 || result == 1) << result;
    if (result == 1) {
      ASSERT_NE(err, nullptr);
    }
  }
  // Program names from outside: too long, blank, with quotes.
  char blank[] = " ", quoted[] = "'INNER'";
  std::string long_program(65536, 'P');
  // The braced list needs one element type: the two arrays decay to char*, and data() gives char*
  // because long_program is not const.
  for (char* first : {blank, quoted, long_program.data()}) {
    program_name_record record{first, nullptr, 0x1000};
    ERR* err = kUntouched;
    MLT* mlt = nullptr;
    EXPECT_EQ(DBQ_GMLT(session_, &err, &record, 1, "REC", &mlt), 1);
    // Just the five digits of the number are compared, since the rest of the line is the insert,
    // which can be as long as the program name.
    EXPECT_EQ(told(err).at(0).substr(0, 5), "53254");
  }
  expect_work_pools_empty();
  // The refusals above, even of malformed names, count as ordinary answers and must leave no
  // internal error behind.
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing
