// Data names found through the programs' name indexes, and the name hash
// against an implementation of its own (name_hash.py).
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <deque>

#include "debugger/engine/program_model/data/name_lookup.h"
#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/data_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/engine/points/stops/run_state.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

item visible(item i) {
  i.byte0 = 0x04;
  return i;
}

class DataNamesTest : public DataItemsTest {
 protected:
  DataNamesTest() { indexed_ = true; }

  // The programs and item positions of every record named `text` found
  // from `program`, in search order ("INNER:2" is INNER's item 2).
  std::vector<std::string> all(prg_node* program, const std::string& text) {
    std::vector<std::string> found;
    call([&] {
      name_record* name = svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), 0);
      uint16_t bucket = 0;
      const uint8_t* hit = nullptr;
      prg_node* owner = nullptr;
      for (int i = 0; i < 10; ++i) {
        const uint16_t answer = rec_find_data_name(program, name, hit, &bucket, &hit, &owner);
        if (answer != 0) {
          found.push_back(std::to_string(answer));
          break;
        }
        found.push_back(where(owner, hit));
      }
    });
    return found;
  }
  // "A OF B OF C": ((A OF B) OF C), every node knowing its parent.
  const data_ref_node* reference(const std::vector<std::string>& names) {
    auto leaf = [&](const std::string& text) {
      name_record* name = nullptr;
      call([&] { name = svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), 3); });
      return &nodes_.emplace_back(data_ref_node{0, nullptr, nullptr, nullptr, name});
    };
    data_ref_node* top = leaf(names[0]);
    for (size_t i = 1; i < names.size(); ++i) {
      data_ref_node* of = &nodes_.emplace_back(data_ref_node{kQualifiedOf, top, leaf(names[i]), nullptr, nullptr});
      top->parent = of;
      of->right->parent = of;
      top = of;
    }
    return top;
  }
  // The answer and, for 0, where the copy's record lies.
  std::string resolved(prg_node* program, const std::vector<std::string>& names, uint16_t selector = 0) {
    std::string out;
    const data_ref_node* ref = reference(names);
    call([&] {
      uint8_t* copy = nullptr;
      prg_node* owner = nullptr;
      const uint16_t answer = rec_resolve_name(program, ref, selector, nullptr, 0, &copy, &owner);
      out = std::to_string(answer);
      if (answer == 14) out += owner == program ? " own" : " other";
      if (answer != 0) return;
      dbi_ref at = 0;
      for (const uint8_t* r = dd_first(owner, &at); r != nullptr; r = dd_next(owner, &at))
        if (at == dd_self(copy)) out += " " + where(owner, r);
      svc_free(copy);
    });
    return out;
  }
  std::deque<data_ref_node> nodes_;

  std::string where(prg_node* owner, const uint8_t* hit) {
    dbi_ref ref = 0;
    int n = 0;
    for (const uint8_t* r = dd_first(owner, &ref); r != nullptr; r = dd_next(owner, &ref), ++n)
      if (r == hit) return (owner == inner_ ? "INNER:" : owner == deep_ ? "DEEP:" : "?:") + std::to_string(n);
    return "?";
  }
};

TEST_F(DataNamesTest, TheInnerNameComesFirstThenTheVisibleOnesAround) {
  // "ABCDE" and "EBCDA" fold to the same bytes: one bucket, one chain.
  build({field(1, "TOP")},
        {field(1, "INNER", -1, storage_part{}, 22), visible(field(1, "X")), field(1, "HIDDEN"), visible(field(1, "EBCDA")),
         field(1, "ONLYINNER")},
        {field(1, "DEEP", -1, storage_part{}, 22), field(1, "X"), field(1, "ABCDE"), field(1, "X"), field(1, "HIDDEN")});
  struct row {
    prg_node* program;
    const char* name;
    std::vector<std::string> found;
  };
  for (const row& r : {row{deep_, "X", {"DEEP:1", "DEEP:3", "INNER:1", "8"}},
                       row{deep_, "HIDDEN", {"DEEP:4", "8"}},          // INNER's is not visible
                       row{deep_, "ONLYINNER", {"8"}},
                       row{deep_, "EBCDA", {"INNER:3", "8"}},          // past DEEP's ABCDE in the same chain
                       row{inner_, "HIDDEN", {"INNER:2", "8"}},       // the program's own need no mark
                       row{inner_, "TOP", {"8"}},                     // the unit's root is not searched
                       row{root_, "TOP", {"8"}}}) {                   // a program without name index
    SCOPED_TRACE(r.name);
    EXPECT_EQ(all(r.program, r.name), r.found);
  }
  EXPECT_EQ(bucket_of("ABCDE"), bucket_of("EBCDA"));
}

TEST_F(DataNamesTest, TheItemNamedLikeANestedProgramThroughItsIndex) {
  // INNER's own item of kind 22 comes after an item of its name of another
  // kind; DEEP has only an item named like it of kind 1, and INNER's.
  build({field(1, "TOP")},
        {field(1, "INNER"), visible(field(1, "DEEP")), field(1, "INNER", -1, storage_part{}, 22)},
        {field(1, "DEEP")});
  uint8_t* copy = nullptr;
  call([&] {
    ASSERT_EQ(rec_program_item(inner_, &copy), 0);
    EXPECT_EQ(dd_kind(copy), 22);
    EXPECT_EQ(dd_self(copy), dd_self(inner_items_[2]));
    svc_free(copy);
    EXPECT_EQ(rec_program_item(deep_, &copy), 1);
  });
}

item kind(item i, uint8_t k) {
  i.kind = k;
  return i;
}

TEST_F(DataNamesTest, QualifiedNamesAndTheKindsThatDecide) {
  build({field(1, "TOP")},
        {field(1, "INNER", -1, storage_part{}, 22), visible(field(1, "X")), visible(kind(field(1, "P"), 15)),
         field(1, "SHADOW")},
        {field(1, "DEEP", -1, storage_part{}, 22), field(1, "X"),                        // 1
         field(1, "TWICE"), field(1, "TWICE"),                                           // 2, 3
         kind(field(1, "D16"), 16), field(1, "D16"),                                     // 4, 5
         field(1, "D16B"), kind(field(1, "D16B"), 16),                                   // 6, 7
         group(1, "REC", -1, 8, 0), group(2, "MID", 8, 8, 0), field(3, "LEAF", 9),        // 8, 9, 10
         kind(field(1, "P"), 15), kind(field(1, "SOLO"), 15)});                          // 11, 12
  struct row {
    std::vector<std::string> names;
    uint16_t selector;
    std::string result;
  };
  for (const row& r : {row{{"X"}, 0, "0 DEEP:1"},              // the inner name wins
                       row{{"TWICE"}, 0, "12"},                // two unmarked items of one program
                       row{{"SHADOW"}, 0, "8"},                // only outside, not visible
                       row{{"D16"}, 0, "0 DEEP:5"},            // the data name, whichever comes first
                       row{{"D16B"}, 0, "0 DEEP:6"},
                       row{{"LEAF", "REC"}, 0, "0 DEEP:10"},   // a qualifier two levels up
                       row{{"LEAF", "MID", "REC"}, 0, "0 DEEP:10"},
                       row{{"LEAF", "REC", "MID"}, 0, "8"},    // qualifiers innermost first
                       row{{"LEAF", "NOPE"}, 0, "8"},
                       row{{"P"}, 3, "12"},                    // kind 15 here and, visible, outside
                       row{{"SOLO"}, 3, "0 DEEP:12"},
                       row{{"SOLO"}, 0, "8"},                  // data names pass over kind 15
                       row{{"SOLO"}, 9, "8"}}) {
    SCOPED_TRACE(r.names[0] + " " + std::to_string(r.selector));
    EXPECT_EQ(resolved(deep_, r.names, r.selector), r.result);
  }
}

TEST_F(DataNamesTest, ExceptionObjectIsAnOrdinaryNameBeforeVersion202) {
  const std::vector<item> inner{field(1, "INNER", -1, storage_part{}, 22), visible(field(1, "EXCEPTION-OBJECT"))};
  const std::vector<item> deep{field(1, "DEEP", -1, storage_part{}, 22), field(1, "EXCEPTION-OBJECT")};
  build({field(1, "TOP")}, inner, deep);
  EXPECT_EQ(resolved(deep_, {"EXCEPTION-OBJECT"}), "0 DEEP:1");
  EXPECT_EQ(resolved(inner_, {"EXCEPTION-OBJECT"}), "0 INNER:1");
}

TEST_F(DataNamesTest, ExceptionObjectFromVersion202IsTheProgramsOwnWithoutALocalScope) {
  minor_ = 2;
  build({field(1, "TOP")}, {field(1, "INNER", -1, storage_part{}, 22), visible(field(1, "EXCEPTION-OBJECT"))},
        {field(1, "DEEP", -1, storage_part{}, 22)});
  EXPECT_EQ(resolved(inner_, {"EXCEPTION-OBJECT"}), "14 own");
  EXPECT_EQ(resolved(deep_, {"EXCEPTION-OBJECT"}), "8");  // only the enclosing program's
}

TEST_F(DataNamesTest, FrameDataOfAnUnqualifiedName) {
  deep_frame_data_ = {2};
  build({field(1, "TOP")}, {field(1, "INNER", -1, storage_part{}, 22), visible(field(1, "OUTSIDE"))},
        {field(1, "DEEP", -1, storage_part{}, 22), field(1, "PLAIN"), field(1, "LOCAL"), field(1, "TWO"), field(1, "TWO")});
  struct row {
    prg_node* program;
    const char* name;
    uint16_t answer;
  };
  for (const row& r : {row{deep_, "LOCAL", 0}, row{deep_, "PLAIN", 8}, row{deep_, "NONE", 10}, row{deep_, "TWO", 12},
                       row{deep_, "OUTSIDE", 8}}) {  // INNER has no frame data
    SCOPED_TRACE(r.name);
    call([&] {
      name_record* name = svc_make_name(static_cast<uint16_t>(std::strlen(r.name)), 0, r.name, 0);
      uint8_t* copy = nullptr;
      prg_node* owner = nullptr;
      EXPECT_EQ(rec_resolve_in_frame(r.program, name, nullptr, 0, &copy, &owner), r.answer);
      if (r.answer == 0) {
        EXPECT_EQ(get_u32(copy + 12), 0xF00D0002u);
        EXPECT_EQ(owner, deep_);
        svc_free(copy);
      }
    });
  }
}

// DEEP's statements: one before its local scope (offset 0x10), one in it
// (0x20), one after (0x30); EXCEPTION-OBJECT resolved from DEEP with a
// frame standing at `offset`: the answer and where the copy's record lies.
class LocalExceptionObjectTest : public DataNamesTest {
 protected:
  void build_deep(const std::vector<item>& deep) {
    minor_ = 2;
    auto at = [](uint16_t offset) {
      qdi::Record r = qdi::statement(301, offset);
      r.statement.code_offset = offset;
      return r;
    };
    deep_statements_ = {at(0x10), qdi::marker(5), at(0x20), closing_marker(24), at(0x30)};
    build({field(1, "TOP")}, {field(1, "INNER", -1, storage_part{}, 22)}, deep);
    call([&] {
      ses_run().threads = thr_table_create(3);
      thr_node* node = thr_new_node(3, 1, 100);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
    });
  }
  std::string local(uint32_t offset) {
    frm_frame frame{};
    frame.kind = kProgramFrame;
    frame.program = deep_;
    frame.state = 1;
    frame.from = {1, offset};
    const data_ref_node* name = reference({"EXCEPTION-OBJECT"});
    std::string out = "ended";
    call([&] {
      uint8_t* copy = nullptr;
      prg_node* owner = nullptr;
      const uint16_t answer = rec_resolve_name(deep_, name, 0, &frame, 1, &copy, &owner);
      out = std::to_string(answer);
      if (answer == 0) {
        dbi_ref ref = 0;
        for (const uint8_t* r = dd_first(owner, &ref); r != nullptr; r = dd_next(owner, &ref))
          if (ref == dd_self(copy)) out += " " + where(owner, r);
        svc_free(copy);
      }
    });
    return out;
  }
};

TEST_F(LocalExceptionObjectTest, TheLocalScopeHoldingTheFramesPositionHasItsOwn) {
  build_deep({field(1, "DEEP", -1, storage_part{}, 22), visible(field(1, "EXCEPTION-OBJECT")),  // 1: the program's own
              scope_marker(), field(1, "X"), field(1, "EXCEPTION-OBJECT"), scope_marker(true)});  // the local one
  EXPECT_EQ(local(0x20), "0 DEEP:3");  // the records counted without the markers
  EXPECT_EQ(local(0x10), "14");  // before the scope: the program's own
  EXPECT_EQ(local(0x30), "14");  // after it
}

TEST_F(LocalExceptionObjectTest, AnotherControlRecordBeforeTheScopesDataIsAnInternalError) {
  build_deep({field(1, "DEEP", -1, storage_part{}, 22), visible(field(1, "EXCEPTION-OBJECT")), control_record(3),
              scope_marker(), field(1, "EXCEPTION-OBJECT"), scope_marker(true)});
  EXPECT_EQ(local(0x10), "14");  // no local scope: the list is not walked
  EXPECT_EQ(local(0x20), "ended");
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{17170});
}

TEST_F(DataNamesTest, AChainThatLoopsBackEndsTheSearch) {
  build({field(1, "TOP")}, {field(1, "INNER", -1, storage_part{}, 22), field(1, "ABCDE"), field(1, "EBCDA")});
  // EBCDA's record, last of its chain, made to lead back to ABCDE.
  dbi_ref ref = 0;
  dd_first(inner_, &ref);
  dd_next(inner_, &ref);
  const dbi_ref abcde = ref;
  auto* second = const_cast<uint8_t*>(dd_next(inner_, &ref));
  ASSERT_NE(second, nullptr);
  second[16] &= static_cast<uint8_t>(~0x40);
  second[28] = static_cast<uint8_t>(abcde);
  second[29] = static_cast<uint8_t>(abcde >> 8);
  second[30] = static_cast<uint8_t>(abcde >> 16);
  second[31] = static_cast<uint8_t>(abcde >> 24);
  ASSERT_EQ(bucket_of("FBCDB"), bucket_of("ABCDE"));
  EXPECT_EQ(all(inner_, "FBCDB"), std::vector<std::string>{"8"});  // same bucket, no such name
}

TEST_F(DataNamesTest, TheHashAgreesWithAnImplementationOfItsOwn) {
  std::vector<std::string> names{"ABC", "", "A", "ABCD", "ABCDE", "EBCDA", "EXCEPTION-OBJECT", "WS-COUNT", "\x80\xFF\x01",
                                 std::string(30, 'Z'), std::string("NUL\0IN", 6)};
  for (const char* n : {"CNT", "OUTER", "INNERG", "HDR", "TAB", "TAIL", "UP", "DOWN", "NOSTORE", "NOBASE", "FAR", "BIG",
                        "SELF", "REC", "CONDITION", "SKIPPED", "FIELD", "ALIAS", "LONE", "INDEXNAME", "REL", "NEXT", "OWN",
                        "SELFCOUNT", "INNER", "DEEP", "FILEA", "FILEB", "RA1", "RA2", "KEY-A", "STATUS", "PTR",
                        "BASE1000", "BASED", "DOWN8", "FRAMED", "FRAMEPTR", "FRAMEBASED", "OBJITEM", "OBJDOWN", "DEEPOBJ"})
    names.push_back(n);
  testing_support::TempDir folder;
  const std::string input = folder.file("names");
  std::string hex;
  for (const std::string& n : names) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    for (unsigned char c : n) line += {digits[c >> 4], digits[c & 15]};
    hex += line + "\n";
  }
  // An empty name has no hex digits and no line for python: it is checked
  // on its own.
  std::FILE* out = std::fopen(input.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs(hex.c_str(), out);
  std::fclose(out);
  const std::vector<std::string> printed =
      dbgtarget_test::output_lines("python3 " + (std::filesystem::path(__FILE__).parent_path() / "name_hash.py").string() +
                                   " < " + input);
  std::vector<std::string> expected;
  for (const std::string& n : names)
    if (!n.empty()) expected.push_back(std::to_string(bucket_of(n) - 1));
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(bucket_of("ABC"), 56);
  EXPECT_EQ(bucket_of(""), 1);
}

}  // namespace
}  // namespace debugengine::testing
