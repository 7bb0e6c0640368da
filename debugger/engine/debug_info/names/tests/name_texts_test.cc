// Name texts: program and class names with their quotes, qualifiers as
// typed, qualified data names, statement positions as the user writes
// them, digit strings, name lists in the front end's memory and the
// listing mark.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/debug_info/names/digit_strings.h"
#include "debugger/engine/debug_info/names/listing_mark.h"
#include "debugger/engine/debug_info/names/location_texts.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/operands/typing/expression_checks.h"
#include "debugger/engine/entries/session/caller_procedures.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// Operator codes of the expression parser.
constexpr uint8_t kOfOp = 66, kInOp = 67, kPlusOp = 4, kSubscriptsOp = 49, kRootOp = 255;
// Form flags of a parsed position.
constexpr uint16_t kContinued = 0x01, kFileNumber = 0x02, kVerb = 0x08, kProcedure = 0x10, kQualified = 0x20;

// Shared fixture for the name tests. It sends the session's messages to the test front end, where
// internal errors can be read back, and has helpers that make name records and small program
// trees.
class NameTextsTest : public EngineTest {
 protected:
  NameTextsTest() { ses_caller().message = front_end::message; }

  name_record* name(const std::string& text) {
    return svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), 3);
  }
  // The text of a record, or "abort <code>" when it ends in an internal error.
  std::string formatted(uint16_t kind, const char* first, const char* second) {
    std::string out;
    // Errors of an earlier row must go, because the code below reports the first one recorded.
    front_end::messages.clear();
    const int16_t result = call([&] {
      prg_name_pair_record record{const_cast<char*>(first), const_cast<char*>(second), kind};
      out = text_of(nam_format_name_record(&record));
    });
    // A call that ends in an internal error gives -1 and leaves out empty, so the recorded code
    // becomes the row's text and one table can hold both outcomes.
    if (result == -1) return "abort " + std::to_string(front_end::internal_errors().at(0));
    return out;
  }
  // Makes a node and puts it in front of its parent's children, one level deeper than the parent.
  // Without a parent the level stays 0, which marks a unit root.
  prg_node* node(prg_node* parent, uint8_t kind, const std::string& text) {
    prg_node& n = nodes_.emplace_back();
    n.prg_kind = kind;
    n.name = name(text);
    if (parent != nullptr) {
      n.parent = parent;
      n.level = static_cast<uint8_t>(parent->level + 1);
      n.next = parent->first_child;
      parent->first_child = &n;
    }
    return &n;
  }
  // A deque keeps its elements in place when it grows at the end; the nodes point at each other,
  // so a vector that reallocates would break the links.
  std::deque<prg_node> nodes_;
};

TEST_F(NameTextsTest, NameRecordsAreWrittenWithTheirSeparatorsAndQuotes) {
  // The kind word reads as family, form, then bits that must be zero: 0x2300 is family 2 with form
  // 3, so CLS gets ":OBJECT" although second is null. The quote in SAY"HI is doubled inside the
  // outer quotes.
  struct row {
    uint16_t kind;
    const char* first;
    const char* second;
    std::string text;
  } rows[] = {
      {0x1000, "A.B", nullptr, "\"A.B\""},
      {0x1000, "PROG", nullptr, "PROG"},
      {0x1100, "OUTER", "IN NER", "OUTER.\"IN NER\""},
      {0x1000, "SAY\"HI", nullptr, "\"SAY\"\"HI\""},
      {0x1000, "*", nullptr, "\"*\""},
      {0x1000, "&", nullptr, "\"&\""},
      {0x1000, "#", nullptr, "\"#\""},
      {0x1000, "A*", nullptr, "A*"},
      {0x1000, "F(1)", nullptr, "\"F(1)\""},
      {0x2000, "CLS", nullptr, "CLS"},
      {0x2200, "CLS", nullptr, "CLS:FACTORY"},
      {0x2300, "CLS", nullptr, "CLS:OBJECT"},
      {0x2100, "CLS", "M;1", "CLS:\"M;1\""},
      // Internal errors: another family, bits 4-7, form 4, a missing name.
      {0x3000, "A", nullptr, "abort 13101"},
      {0x1110, "A", "B", "abort 13101"},
      {0x1400, "A", nullptr, "abort 13101"},
      {0x1100, "A", nullptr, "abort 13101"},
      {0x1000, nullptr, nullptr, "abort 13101"},
  };
  for (const row& r : rows) EXPECT_EQ(formatted(r.kind, r.first, r.second), r.text) << std::hex << r.kind;
}

TEST_F(NameTextsTest, JoinedNamesAreUnquotedInCallerMemory) {
  std::vector<std::string> joined;
  call([&] {
    // A.B would be quoted by the formatter but must stay bare here. The third record has no second
    // name, since form 3 supplies the word itself.
    prg_name_pair_record records[] = {{const_cast<char*>("A.B"), nullptr, 0x1000},
                                      {const_cast<char*>("OUT"), const_cast<char*>("IN"), 0x1100},
                                      {const_cast<char*>("CLS"), nullptr, 0x2300}};
    for (const auto& r : records) joined.push_back(nam_join_names(&r));
  });
  EXPECT_THAT(joined, ElementsAre("A.B", "OUT.IN", "CLS:OBJECT"));
  // Each join allocates one block of caller memory, so three records give three blocks.
  EXPECT_EQ(front_end::handed_out.size(), 3u);
}

TEST_F(NameTextsTest, ProgramNodesAndQualifiersAreNamedAsTheUserWritesThem) {
  // The tree covers a root shown by its own name, a program directly below a root that gets no
  // qualifier, a nested program qualified by its owner, and a factory joined to its class with a
  // colon.
  prg_node* root = node(nullptr, kCompilationUnit, "UNIT");
  prg_node* outer = node(root, kProgram, "OUTER");
  prg_node* inner = node(outer, kNestedProgram, "IN.NER");
  prg_node* cls = node(node(nullptr, kCompilationUnit, "CLS"), kClass, "CLS");
  prg_node* factory = node(cls, kFactory, "FACTORY");
  std::vector<std::string> texts;
  call([&] {
    for (prg_node* p : {root, outer, inner, cls, factory}) {
      counted_text* text = nullptr;
      // ASSERT_EQ leaves only the lambda when it fails; texts then stays short and the comparison
      // at the end fails as well.
      ASSERT_EQ(nam_make_program_name(p, &text), 0);
      texts.push_back(text_of(text));
    }
    prog_qual nested{kProgQualRecord, nullptr, kQualNested, 0, nullptr, 1, name("A"), name("B C")};
    // The qualifier has no second name; FACTORY in the expected text comes from the form of the
    // name record.
    prog_qual object{kProgQualRecord, nullptr, kQualFactory, kQualColonForm, nullptr, 1, name("CLS"), nullptr};
    for (const prog_qual* q : {&nested, &object}) {
      counted_text* text = nullptr;
      ASSERT_EQ(nam_make_dnm(q, &text), 0);
      texts.push_back(text_of(text));
    }
  });
  EXPECT_THAT(texts, ElementsAre("UNIT", "OUTER", "OUTER.\"IN.NER\"", "CLS", "CLS:FACTORY", "A.\"B C\"", "CLS:FACTORY"));
}

// Qualified data names: A OF B IN C as the parser builds it below a root.
class QualifiedNamesTest : public NameTextsTest {
 protected:
  // Makes a leaf of the tree. nam_leading_name checks the tag in the payload before it uses the
  // name, so kind_code has to be set here.
  expr_node* ref(const std::string& text) {
    auto* r = static_cast<data_ref*>(alloc_or_leave(sizeof(data_ref), kWorkPool, 1, 0));
    r->kind_code = kDataRefRecord;
    r->name = name(text);
    return make(kNodeDataRef, 0, nullptr, nullptr, r);
  }
  // priority is not set, so it must be zero from the allocation; walk aborts at a root with any
  // other priority.
  expr_node* make(uint16_t kind, uint8_t op, expr_node* left, expr_node* right, void* payload = nullptr) {
    auto* n = static_cast<expr_node*>(alloc_or_leave(sizeof(expr_node), kWorkPool, 1, 0));
    n->kind_code = kExprNodeRecord;
    n->node_kind = kind;
    n->op = op;
    n->left = left;
    n->right = right;
    n->payload = payload;
    return n;
  }
};

TEST_F(QualifiedNamesTest, QualifiedNamesJoinWithOfAndInAndLeadWithTheQualifiedName) {
  std::string text, leading;
  call([&] {
    // IN is the outer operator, with all of A OF B on its left and C on its right. Writing left,
    // separator, right yields the text in order, and going left twice from IN reaches A.
    expr_node* tree = make(kNodeRoot, kRootOp, nullptr,
                           make(kNodeOperator, kInOp, make(kNodeOperator, kOfOp, ref("A"), ref("B")), ref("C")));
    counted_text* t = nullptr;
    ASSERT_EQ(nam_qualified_text(tree, &t), 0);
    text = text_of(t);
    name_record* n = nullptr;
    ASSERT_EQ(nam_leading_name(tree, &n), 0);
    leading = name_of(n);
  });
  EXPECT_EQ(text, "A OF B IN C");
  EXPECT_EQ(leading, "A");

  // Neither operator has a separator text. The separator is looked up before the operands are
  // walked, so the abort comes before anything is measured.
  for (uint8_t op : {kPlusOp, kSubscriptsOp}) {
    front_end::messages.clear();
    EXPECT_EQ(call([&] {
                counted_text* t = nullptr;
                nam_qualified_text(make(kNodeOperator, op, ref("A"), ref("B")), &t);
              }),
              -1);
    EXPECT_THAT(front_end::internal_errors(), ElementsAre(13112u));
  }
  front_end::messages.clear();
  EXPECT_EQ(call([&] {
              expr_node* root = make(kNodeRoot, kRootOp, nullptr, ref("A"));
              // A nonzero priority is refused at the root, before the valid name below it is
              // visited.
              root->priority = 3;
              counted_text* t = nullptr;
              nam_qualified_text(root, &t);
            }),
            -1);
  EXPECT_THAT(front_end::internal_errors(), ElementsAre(13112u));
}

// Statement positions: a chain of records as the location parser fills
// them; each number is set in the field every mode reads.
class LocationTextsTest : public NameTextsTest {
 protected:
  // The records are built in one call and read in later ones, so they are taken from the session
  // pool and not from the work pool.
  stmt_pos* position(uint32_t number, uint16_t request = 0, int32_t verb = 0, int16_t file = 0) {
    auto* p = static_cast<stmt_pos*>(alloc_or_leave(sizeof(stmt_pos), kSessionPool, 1, 0));
    p->tag = kStmtPosRecord;
    p->stmt_id = p->file_line = p->line = number;
    p->request = request;
    p->in_line = verb;
    p->file_no = file;
    return p;
  }
  std::string text(uint16_t mode, uint16_t form, const stmt_pos* chain) {
    std::string out;
    front_end::messages.clear();
    // nam_location_text must return 0 here; an internal error shows up as -1 from call and becomes
    // the "abort" text that some rows expect.
    const int16_t result = call([&] {
      counted_text* t = nullptr;
      ASSERT_EQ(nam_location_text(mode, form, chain, &t), 0);
      out = text_of(t);
    });
    if (result == -1) return "abort " + std::to_string(front_end::internal_errors().at(0));
    return out;
  }
};

TEST_F(LocationTextsTest, PositionsAreWrittenBackAsTyped) {
  stmt_pos* chain = nullptr;
  stmt_pos* verb_one = nullptr;
  stmt_pos* trial = nullptr;
  stmt_pos* named = nullptr;
  stmt_pos* qualified = nullptr;
  call([&] {
    // Position 20 in file 10 leads to verb 2 of position 30. Mode 9 writes "10-20/" and then
    // "30.2", without a file number for the second record because its request lacks that bit.
    chain = position(20, kFileNumber | kContinued, 0, 10);
    chain->route_next = position(30, kVerb, 2);
    verb_one = position(7, kVerb, 1);
    trial = position(0);
    // This bit in attr asks for " .T" by itself, as request stays 0. The position number is also 0
    // and is still written.
    trial->attr = 0x40;
    named = position(5);
    // With no paragraph name set, the section name serves as the procedure name.
    named->section_name = name("PARA-1");
    // Here both names are set, so the paragraph leads and the section follows after " IN ".
    qualified = position(0, kProcedure | kQualified);
    qualified->paragraph_name = name("PARA-1");
    qualified->section_name = name("SECT-1");
  });
  // Mode 8 drops the verb from "30.2" and the mark from "0 .T", while mode 10 drops only the mark.
  // The last two rows abort because their first record has a successor and neither 2 nor 8 is
  // allowed there.
  struct row {
    uint16_t mode, form;
    const stmt_pos* chain;
    std::string text;
  } rows[] = {
      {9, 0, chain, "10-20/30.2"},
      {0, 0, chain, "20/30.2"},
      {1, 0, chain, "20/30.2"},
      {10, 0, chain, "20/30.2"},
      {0, 0, verb_one, "7"},
      {8, 0, chain->route_next, "30"},
      {0, 0, trial, "0 .T"},
      {8, 0, trial, "0"},
      {10, 0, trial, "0"},
      {0, 1, named, "5 *PARA-1"},
      {0, 0, named, "5"},
      {2, 1, named, "*PARA-1"},
      {2, 1, qualified, "*PARA-1 IN SECT-1"},
      {2, 0, chain, "abort 13121"},
      {8, 0, chain, "abort 13121"},
  };
  for (const row& r : rows) EXPECT_EQ(text(r.mode, r.form, r.chain), r.text) << "mode " << r.mode;
}

TEST_F(NameTextsTest, DigitStringsConvertBothWaysAtTheLimits) {
  // The lowest value is spelled as a subtraction because the literal 2147483648 does not fit a
  // 32-bit int.
  struct row {
    int32_t value;
    std::string digits;
    bool negative;
  } rows[] = {
      {-2147483647 - 1, "2147483648", true}, {0, "", false}, {2147483647, "2147483647", false}, {-5, "5", true},
      {1000000000, "1000000000", false},
  };
  for (const row& r : rows) {
    value_int32 value{kValueInt32, nullptr, r.value};
    digit_string digits{};
    cnv_digits_from_int(&value, &digits);
    // The string is built from the stored count and not from a NUL, so zero compares equal to an
    // empty text.
    EXPECT_EQ(std::string(digits.text, digits.digits), r.digits);
    EXPECT_EQ(digits.integer_digits, digits.digits);
    EXPECT_EQ((digits.flags & kDigitsNegative) != 0, r.negative);
    // Starting from a zeroed record shows that the conversion sets the kind as well as the value.
    value_int32 back{};
    EXPECT_EQ(cnv_int_from_digits(&digits, &back), 0);
    EXPECT_EQ(back.kind, kValueInt32);
    EXPECT_EQ(back.value, r.value);
  }
  // Eleven digits fill the whole array. They are refused with 4, and the old 77 must survive.
  digit_string eleven{kValueInt32, 0, 0, 11, 11, {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1'}};
  value_int32 none{kValueInt32, nullptr, 77};
  EXPECT_EQ(cnv_int_from_digits(&eleven, &none), 4);
  EXPECT_EQ(none.value, 77);
  // 4294967297 is 2 to the power 32 plus 1, so ten digits pass the length check and the sum wraps
  // to 1.
  digit_string wraps{kValueInt32, 0, 0, 10, 10, {'4', '2', '9', '4', '9', '6', '7', '2', '9', '7'}};
  EXPECT_EQ(cnv_int_from_digits(&wraps, &none), 0);
  EXPECT_EQ(none.value, 1);
  // The kind is tested before the digits, so a valid single digit does not prevent the abort.
  digit_string other{kValueInt64, 0, 0, 1, 1, {'1'}};
  EXPECT_EQ(call([&] { cnv_int_from_digits(&other, &none); }), -1);
  EXPECT_THAT(front_end::internal_errors(), ElementsAre(13131u));
}

TEST_F(NameTextsTest, NameListsReachCallerMemoryWithTheirEmptyEntries) {
  caller_name_list* names = nullptr;
  caller_name_list* strings = nullptr;
  // A non-null starting value shows that the copy of a null source really stores null.
  caller_name_list* none = reinterpret_cast<caller_name_list*>(1);
  caller_name_list* empty = nullptr;
  call([&] {
    // The size is counted from the offset of entries, so the one element declared in the struct is
    // not added twice. Entry 1 is never assigned and plays the empty one.
    auto* source = static_cast<text_list*>(alloc_or_leave(offsetof(text_list, entries) + 3 * sizeof(void*), kWorkPool, 1, 0));
    source->count = 3;
    source->flags = 0x8001;
    source->entries[0] = svc_cstr_to_text("ALPHA", 0);
    source->entries[2] = svc_cstr_to_text("GAMMA", 0);
    svc_copy_name_list(source, &names);
    svc_copy_str_list(source, &strings);
    svc_copy_str_list(nullptr, &none);
    // A list with no entries still yields a list in caller memory, with count 0, whereas a null
    // source yields none.
    text_list nothing{0, 0, {nullptr}};
    svc_copy_name_list(&nothing, &empty);
  });
  for (caller_name_list* list : {names, strings}) {
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(list->entries[0], "ALPHA");
    EXPECT_EQ(list->entries[1], nullptr);
    EXPECT_STREQ(list->entries[2], "GAMMA");
  }
  // The two copies differ only here: the name list carries the source's flag word over, the string
  // list sets it to 0.
  EXPECT_EQ(names->flags, 0x8001);
  EXPECT_EQ(strings->flags, 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(empty->count, 0);
  EXPECT_EQ(empty->flags, 0);
  // A null source aborts for the name list, though the string list accepted one above.
  EXPECT_EQ(call([&] { svc_copy_name_list(nullptr, &names); }), -1);
  EXPECT_THAT(front_end::internal_errors(), ElementsAre(13141u));
}

TEST_F(NameTextsTest, TheListingMarkFollowsTheRecordTheOperatorAndTheExpressionClass) {
  // A data item record with a type part at offset 64.
  auto record = [](uint16_t flags, uint8_t second, uint8_t kind, uint16_t type) {
    std::vector<uint8_t> r(72, 0);
    // Words are stored low byte first: flags 0x4000 give 0x00 here and 0x40 in the next byte.
    r[0] = static_cast<uint8_t>(flags);
    r[1] = static_cast<uint8_t>(flags >> 8);
    r[2] = second;
    r[8] = 72;
    r[10] = kind;
    // Byte 50 holds the offset of the type part, and the type word is written at that offset, 64.
    r[50] = 64;
    r[64] = static_cast<uint8_t>(type);
    r[65] = static_cast<uint8_t>(type >> 8);
    return r;
  };
  // The rows take pointers, because null means that the caller has no such information; these
  // constants give them something to point at.
  const uint8_t hash = '#', plus = '+', one = 1, zero = 0;
  const uint32_t when = kExprWhenRegister, line = kExprLineRegister, edit = kExprEditRegister;
  // Neighbouring rows differ in one condition. Type 224 is excluded with 0x4000 and kind 1, but
  // not without the flag or with kind 5. The edit register class, a plus and a zero reference flag
  // exclude nothing.
  struct row {
    std::vector<uint8_t> record;
    const uint8_t* op;
    const uint8_t* ref;
    const uint32_t* expr_class;
    int marked;
  } rows[] = {
      {record(0, 0, 1, 8), nullptr, nullptr, nullptr, 0},
      {record(0, 0, 1, 8), &plus, &zero, &edit, 0},
      {record(0, 0, 1, 8), nullptr, nullptr, &when, 1},
      {record(0, 0, 1, 8), nullptr, nullptr, &line, 1},
      {record(0x10, 0, 1, 8), nullptr, nullptr, nullptr, 1},
      {record(0, 0, 6, 8), nullptr, nullptr, nullptr, 1},
      {record(0, 0, 1, 8), nullptr, &one, nullptr, 1},
      {record(0, 0, 1, 8), &hash, nullptr, nullptr, 1},
      {record(0x4000, 0, 1, 224), nullptr, nullptr, nullptr, 1},
      {record(0x4000, 0, 1, 192), nullptr, nullptr, nullptr, 1},
      {record(0x4000, 0, 1, 8), nullptr, nullptr, nullptr, 0},
      {record(0, 0, 1, 224), nullptr, nullptr, nullptr, 0},
      {record(0x4000, 0, 5, 224), nullptr, nullptr, nullptr, 0},
      {record(0, 0x04, 1, 8), nullptr, nullptr, nullptr, 1},
      {record(0, 0, 1, 141), nullptr, nullptr, nullptr, 1},
      {record(0, 0, 5, 141), nullptr, nullptr, nullptr, 0},
  };
  int index = 0;
  for (const row& r : rows) EXPECT_EQ(nam_is_excluded(r.record.data(), r.op, r.ref, r.expr_class), r.marked) << index++;
  EXPECT_EQ(call([&] { nam_is_excluded(nullptr, nullptr, nullptr, nullptr); }), -1);
  EXPECT_THAT(front_end::internal_errors(), ElementsAre(13151u));
}

}  // namespace
}  // namespace debugengine::testing
