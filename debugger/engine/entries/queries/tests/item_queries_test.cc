// DBQ_GDAT and DBQ_GRCL played by a front end on the data references
// debuggee: the attribute records of items against what GnuCOBOL's runtime
// says of the same pictures and against DBQ_LIST's, the refusals of the
// data name, the program name record and the thread as one table (names
// too long for the subcommand's 16-bit token table among them), and the
// class of object references.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string_view>

#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/tests/name_mutations.h"
#include "debugger/engine/entries/session/trace_procedures.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/run_state.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class ItemQueryTest : public DisplayTest {
 protected:
  struct described {
    int result = -9;
    std::vector<message> messages;
    std::vector<uint32_t> dat;
    std::vector<std::string> names, classes;
    bool has_dat = false, has_names = false, has_classes = false;
  };

  described gdat(const char* name, uint32_t format, const program_name_record* program, uint32_t level = 0,
                 uint32_t thread = 0) {
    described out;
    ERR* err = kUntouched;
    caller_name_list* dnm = reinterpret_cast<caller_name_list*>(0x77);
    caller_name_list* onm = dnm;
    uint32_t* dat = reinterpret_cast<uint32_t*>(0x77);
    out.result = DBQ_GDAT(session_, &err, name, format, program, level, thread, &dnm, &onm, &dat);
    if (err != kUntouched) out.messages = messages_of(err);
    if (out.result == 0 || out.result == 1) {
      out.has_dat = dat != nullptr;
      out.has_names = dnm != nullptr;
      out.has_classes = onm != nullptr;
    }
    if (out.result == 0) {
      EXPECT_EQ(err, nullptr);
      if (dat != nullptr) out.dat.assign(dat, dat + dat[0] / 4);
      for (uint16_t n = 0; dnm != nullptr && n < dnm->count; ++n) out.names.push_back(name_text(dnm->entries[n], n == 0));
      for (uint16_t n = 0; onm != nullptr && n < onm->count; ++n) out.classes.push_back(name_text(onm->entries[n], false));
    }
    return out;
  }

  char inner_[6] = "INNER";
  program_name_record inner_record_{inner_, nullptr, 0x1000};
};

// What GnuCOBOL's own runtime says of each compared item, written by a
// program of the same pictures that passes each item to a C routine,
// which prints the field's attributes as libcob keeps them (no engine on
// the way); empty when cobc fails.
struct gnucobol_attributes {
  uint32_t size;
  uint32_t digits, scale;
  bool sign;
  int type;  // COB_TYPE_*
};
std::vector<gnucobol_attributes> gnucobol_described(std::string* failure) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("describe.c"))
      << "#include <stdio.h>\n#include <libcob.h>\n"
         "int DESCRIBE(void* item) {\n  (void)item;\n"
         "  printf(\"%d %d %d %d %d\\n\", cob_get_param_size(1), cob_get_param_digits(1),\n"
         "         cob_get_param_scale(1), cob_get_param_sign(1), cob_get_param_type(1));\n  return 0;\n}\n";
  std::ostringstream program;
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. ATTRS.\n       DATA DIVISION.\n"
             "       WORKING-STORAGE SECTION.\n";
  const std::vector<shown::compared_item>& items = compared_items();
  for (const shown::compared_item& c : items) program << "       01 " << c.name << " " << c.picture << ".\n";
  program << "       PROCEDURE DIVISION.\n";
  for (const shown::compared_item& c : items) program << "           CALL \"DESCRIBE\" USING " << c.name << "\n";
  program << "           STOP RUN.\n";
  std::ofstream(dir.file("attrs.cob")) << program.str();
  const std::string built = testing_support::command_output("cobc -x -o " + dir.file("attrs") + " " +
                                                            dir.file("attrs.cob") + " " + dir.file("describe.c") +
                                                            " 2>&1 && echo built");
  std::vector<gnucobol_attributes> described;
  if (built.find("built") == std::string::npos) {
    *failure = built;
    return described;
  }
  std::istringstream lines(testing_support::command_output(dir.file("attrs")));
  for (gnucobol_attributes a{}; lines >> a.size >> a.digits >> a.scale >> a.sign >> a.type;) described.push_back(a);
  return described;
}

// DAT against GnuCOBOL's attributes of the same pictures: the byte length,
// the storage kind (the flags word's type code), and for the fixed-point
// numerics the digits, the scale and the sign. DAT is also word for word
// the DAT that LIST gives for the same item (which also reads the value);
// DNM names the item, ONM is null without an object reference.
TEST_F(ItemQueryTest, AttributesAreTheItemsAsCompiledAndAsListed) {
  // GnuCOBOL's storage kinds (COB_TYPE_*) and the type codes of DAT.
  const std::map<int, uint32_t> type_codes = {{0x10, 12}, {0x11, 1}, {0x12, 8}, {0x14, 17}, {0x1B, 2}, {0x21, 130}};
  std::string failure;
  const std::vector<gnucobol_attributes> cobol = gnucobol_described(&failure);
  const std::vector<shown::compared_item>& items = compared_items();
  ASSERT_EQ(cobol.size(), items.size()) << failure;
  for (size_t n = 0; n < items.size(); ++n) {
    SCOPED_TRACE(items[n].name);
    const described out = gdat(items[n].name.c_str(), 1, &inner_record_);
    ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    ASSERT_GE(out.dat.size(), 8u);
    const gnucobol_attributes& c = cobol[n];
    EXPECT_EQ(out.dat[1], c.size);
    ASSERT_EQ(type_codes.count(c.type), 1u) << c.type;
    EXPECT_EQ(out.dat[6] & 0xFFFF, type_codes.at(c.type));
    if (c.type == 0x10 || c.type == 0x11 || c.type == 0x12 || c.type == 0x1B) {
      ASSERT_GE(out.dat.size(), 10u);
      EXPECT_EQ(out.dat[9], c.digits << 24 | c.scale << 16) << "digits and scale";
      EXPECT_EQ((out.dat[8] >> 31) != 0, c.sign) << "signed";
    }
    const listed shown = list(items[n].name, 1);
    ASSERT_EQ(shown.result, 0);
    EXPECT_EQ(out.dat, shown.dat);
    EXPECT_THAT(out.names, ElementsAre("|" + items[n].name + "|||||"));
    EXPECT_FALSE(out.has_classes);
  }
  expect_work_pools_empty();
}

// Format 0 expands a group into its members as LIST does; a subscripted
// item, a based item whose pointer is null, and one of an older call
// level (none: the analysis's message).
TEST_F(ItemQueryTest, GroupsTablesAndLevels) {
  const described group = gdat("GRP", 0, &inner_record_);
  ASSERT_EQ(group.result, 0) << ::testing::PrintToString(group.messages);
  EXPECT_EQ(group.dat, list("GRP", 0).dat);
  EXPECT_EQ(group.names.size(), 10u);
  EXPECT_THAT(group.classes, ElementsAre("NOCLASS", "(null)", "(null)"));
  const described cell = gdat("CELL(2, 3)", 1, &inner_record_);
  ASSERT_EQ(cell.result, 0) << ::testing::PrintToString(cell.messages);
  EXPECT_EQ(cell.dat, list("CELL(2, 3)", 1).dat);
  // The attributes need no value: a based item whose pointer is null is
  // described (LIST refuses it with 4369).
  const described based = gdat("BASEDNULL", 1, &inner_record_);
  EXPECT_EQ(based.result, 0) << ::testing::PrintToString(based.messages);
  const described older = gdat("CNT3", 1, &inner_record_, 1);
  EXPECT_EQ(older.result, 1);
  EXPECT_FALSE(older.messages.empty());
  EXPECT_FALSE(older.has_dat || older.has_names || older.has_classes);
  expect_work_pools_empty();
}

// Every refusal answers 1 with its message and all three outputs null; a
// data name or program name that the 16-bit token table cannot place is
// refused, not wrapped onto another part of the text.
TEST_F(ItemQueryTest, RefusalsAsOneTable) {
  const std::string long_name(65530, 'A');  // fits a name, not the IN token's offset
  const std::string too_long(65536, 'A');
  std::string long_program(65532, 'P');    // its IN token would be 65536 long
  program_name_record no_second{inner_, nullptr, 0x1100};
  program_name_record far_program{long_program.data(), nullptr, 0x1000};
  char other[] = "NOPROG";
  program_name_record unknown{other, nullptr, 0x1000};
  struct row {
    const char* label;
    const char* name;
    const program_name_record* program;
    uint32_t thread;
    std::vector<message> messages;
  } rows[] = {
      {"null name", nullptr, &inner_record_, 0, {{53264, {}}}},
      {"empty", "", &inner_record_, 0, {{53264, {}}}},
      {"blanks", "  \t ", &inner_record_, 0, {{53264, {}}}},
      {"65536 bytes", too_long.c_str(), &inner_record_, 0, {{53265, {too_long}}}},
      {"65530 bytes", long_name.c_str(), &inner_record_, 0, {{53265, {long_name}}}},
      {"0x1100 without a second name", "CNT3", &no_second, 0, {{53253, {}}}},
      {"null record", "CNT3", nullptr, 0, {{53253, {}}}},
      {"program name beyond the token", "CNT3", &far_program, 0, {{53253, {}}}},
      {"unknown thread", "CNT3", &inner_record_, 99, {{53268, {}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    const described out = gdat(r.name, 1, r.program, 0, r.thread);
    EXPECT_EQ(out.result, 1) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(out.messages, r.messages);
    EXPECT_FALSE(out.has_dat || out.has_names || out.has_classes);
  }
  // The parser's own refusals; a program not loaded (the operand would
  // wait for it) is 53254.
  EXPECT_EQ(gdat("CNT3 = 1", 1, &inner_record_).result, 1);
  const described elsewhere = gdat("CNT3", 1, &unknown);
  EXPECT_EQ(elsewhere.result, 1);
  EXPECT_EQ(elsewhere.messages, (std::vector<message>{{53254, {"NOPROG"}}}));
  EXPECT_EQ(gdat("'CNT3'", 1, &inner_record_).messages, (std::vector<message>{{3904, {}}}));  // a literal
  // A thread in a thread event (ended) cannot be read.
  thr_node* node = thr_table_find(ses_run().threads, 1);
  ASSERT_NE(node, nullptr);
  node->entry.flags = static_cast<uint16_t>((node->entry.flags & ~kThreadLive) | kThreadEnded);
  EXPECT_EQ(gdat("CNT3", 1, &inner_record_).messages, (std::vector<message>{{53268, {}}}));
  node->entry.flags = static_cast<uint16_t>((node->entry.flags & ~kThreadEnded) | kThreadLive);
  // No thread given and none selected.
  thr_select(ses_run().threads, 0);
  ses_run().threads->selected_thread = 0;
  EXPECT_EQ(gdat("CNT3", 1, &inner_record_).messages, (std::vector<message>{{53267, {}}}));
  thr_select(ses_run().threads, 1);
  EXPECT_TRUE(internal_errors().empty());
  expect_work_pools_empty();
}

// Mutated data names (DTR's own separators among the characters): each
// gives 0, or 1 with a message, never an internal error.
TEST_F(ItemQueryTest, MutatedDataNamesGiveAResult) {
  std::mt19937 random(139);
  const std::string seeds[] = {"CNT3", "GO0 OF GRP", "CELL(2, 3)", "TEXT10(3:4)", "'CNT3'"};
  const char characters[] = " ,;'\"():*&=OFIN0123456789\x81\xE0";
  const std::string_view alphabet(characters, sizeof characters - 1);
  int found = 0;
  for (int n = 0; n < 300; ++n) {
    const std::string name = mutated_name(random, seeds[random() % std::size(seeds)], alphabet);
    SCOPED_TRACE(name);
    const described out = gdat(name.c_str(), n % 2, &inner_record_);
    ASSERT_TRUE(out.result == 0 || out.result == 1) << out.result;
    if (out.result == 1) {
      ASSERT_FALSE(out.messages.empty());
    }
    found += out.result == 0 ? 1 : 0;
  }
  EXPECT_GT(found, 0);  // some mutations still name an item
  EXPECT_TRUE(internal_errors().empty());
  expect_work_pools_empty();
}

// Places missing, a foreign handle, the front end's allocator failing.
TEST_F(ItemQueryTest, HandlesPlacesAndTheCallersMemory) {
  ERR* err = kUntouched;
  caller_name_list* dnm = nullptr;
  caller_name_list* onm = nullptr;
  uint32_t* dat = nullptr;
  EXPECT_EQ(DBQ_GDAT(session_, &err, "CNT3", 1, &inner_record_, 0, 0, &dnm, &onm, nullptr), -1);
  EXPECT_EQ(DBQ_GDAT(reinterpret_cast<dbq_session*>(&dnm), &err, "CNT3", 1, &inner_record_, 0, 0, &dnm, &onm, &dat),
            2);
  EXPECT_EQ(err, kUntouched);
  for (int at = 1; at <= 3; ++at) {
    counted_allocator::reset(at);
    EXPECT_EQ(gdat("GRP", 0, &inner_record_).result, -2) << at;
  }
  counted_allocator::reset(0);
  expect_work_pools_empty();
}

// The system giving no more memory at each chunk in turn: -3 (or, once
// memory lasts, 0), never an internal error, the work pools given back and
// the evaluation state's bit 1 cleared.
TEST_F(ItemQueryTest, AMemoryShortageAnywhereAnswersMinusThree) {
  static int chunks_left;
  auto failing = [](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; };
  bool done = false;
  int shortages = 0;
  for (int room = 0; room < 80 && !done; ++room) {
    SCOPED_TRACE(room);
    chunks_left = room;
    set_chunk_source(failing);
    const described out = gdat("GRP", 0, &inner_record_);
    set_chunk_source(nullptr);
    ASSERT_TRUE(out.result == 0 || out.result == -3)
        << out.result << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(ses_operand().eval_state & 0x02, 0);
    done = out.result == 0;
    shortages += done ? 0 : 1;
    expect_work_pools_empty();
  }
  EXPECT_TRUE(done);
  EXPECT_GT(shortages, 0);
}

// The class of an object reference: the class its type names, null for a
// universal reference; an item that is no object reference is refused.
TEST_F(ItemQueryTest, TheClassOfAnObjectReference) {
  struct row {
    const char* name;
    int16_t result;
    std::string class_name;
    uint16_t kind;
    std::vector<message> messages;
  } rows[] = {
      {"OREF1", 0, "NOCLASS", 1, {}},
      {"GO0 OF GRP", 0, "(null)", 0, {}},
      {"CNT3", 1, "(null)", 0, {{53262, {"CNT3"}}}},
      {"", 1, "(null)", 0, {{53264, {}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ERR* err = kUntouched;
    char* class_name = reinterpret_cast<char*>(0x77);
    uint16_t kind = 7;
    ASSERT_EQ(DBQ_GRCL(session_, &err, r.name, &inner_record_, 0, 0, &class_name, &kind), r.result)
        << ::testing::PrintToString(messages_of(err)) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(messages_of(err), r.messages);
    EXPECT_EQ(class_name == nullptr ? "(null)" : std::string(class_name), r.class_name);
    EXPECT_EQ(kind, r.kind);
  }
  expect_work_pools_empty();
}

// The trace: the inputs with English labels, then ERR, DNM, ONM, DAT and
// the result.
TEST_F(ItemQueryTest, TheTraceNamesInputsAndOutputs) {
  trace_on();
  ASSERT_EQ(gdat("CNT3", 1, &inner_record_).result, 0);
  std::vector<std::string> logged;
  for (const traced_value& v : trace_recorder::values)
    if (v.code == 0x115) logged.push_back(std::to_string(v.kind) + " " + v.label);
  EXPECT_THAT(logged, ElementsAre("1027 DataName", "513 DataAttributeFormat", "51 ProgramName", "769 ProgramLevel",
                                  "769 ThreadID", "0 エラー情報(ERR構造体)", "38 DNM", "47 ONM", "4 DAT",
                                  "512 ReturnCode"));
  ses_trace().library = nullptr;
}

}  // namespace
}  // namespace debugengine::testing
