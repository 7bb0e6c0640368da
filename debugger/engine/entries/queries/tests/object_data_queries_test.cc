// DBQ_GCDL played by a front end on engine_object_debuggee
// (tests/object_debuggee_fixture.h) at its second stop, through the
// runtime's request 2003 in the debuggee: the object OBJREF (a universal
// reference) holds as a B, in B's sections 1, 2 and 6, items read from
// B's part of it (COUNTER 6, AREF), an item without storage, one in a frame
// no invocation gives and an unnamed one; as an A, A's part of it. Also
// the runtime's answers damaged by the program's own request entry, and
// DBQ_GRCL on the same references.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/tests/object_debuggee_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

item in_section(item i, uint8_t section) {
  i.byte3 = static_cast<uint8_t>(section << 4);
  return i;
}

class ObjectDataQueryTest : public LiveFrontEnd<ObjectDebuggeeTest> {
 protected:
  void SetUp() override {
    ObjectDebuggeeTest::SetUp();
    if (HasFatalFailure()) return;
    one_thread_table(started_.process_id);
  }
  void TearDown() override { restore_threads(); }

  std::vector<item> class_b_items() const override {
    item no_storage = field(1, "NOSTORE", -1, std::nullopt);
    no_storage.attribute = 130;
    // An item that needs its program's invocation, which the class has not.
    item framed = typed(1, "FRAMED", in_frame(0), 2, 9);
    framed.byte0 = 0x20;
    // A binary item without storage: damaged information.
    item damaged = no_storage;
    damaged.name = "DAMAGED";
    damaged.attribute = 2;
    return {in_section(object_data("COUNTER", 0, 4, 2, 9), 2),
            in_section(object_data("AREF", 8, 8, 141), 2),
            field(1, "KLASS", -1, std::nullopt, 16),
            in_section(no_storage, 2),
            in_section(framed, 2),
            in_section(object_data("", 4, 4, 2, 9), 2),
            in_section(object_data("FIRST", 4, 4, 2, 9), 1),
            in_section(object_data("SIXTH", 0, 4, 2, 9), 6),
            in_section(damaged, 3)};
  }
  std::vector<item> class_a_items() const override { return {in_section(object_data("COUNTER", 0, 4, 2, 9), 2)}; }

  // One CDL entry as "section:name" with "=value" for an entry read (the
  // value bytes at the end of its data block, as a number) or
  // "!status" for a name-only one.
  struct listed {
    int16_t result = -9;
    std::vector<message> messages;
    bool has_cdl = false;
    std::vector<std::string> entries;
    std::vector<std::vector<uint32_t>> attributes;  // each data block's DAT words after the first
  };
  listed gcdl(const char* class_name, uint32_t sections, const char* data_name = "OBJREF") {
    listed out;
    ERR* err = kUntouched;
    CDL* cdl = reinterpret_cast<CDL*>(0x77);
    out.result = DBQ_GCDL(session_, &err, class_name, sections, data_name, &inner_record_, 0, 0, &cdl);
    if (err != kUntouched) out.messages = messages_of(err);
    EXPECT_EQ(ses_operand().scopes, nullptr) << "no scope list left behind";
    if (out.result != 0) return out;
    out.has_cdl = cdl != nullptr;
    for (uint16_t n = 0; cdl != nullptr && n < cdl->count; ++n) {
      const cdl_entry& e = cdl->entries[n];
      std::string line = std::to_string(e.section) + ":";
      EXPECT_TRUE(e.names != nullptr && e.names->count >= 1);
      const char* parts = e.names->entries[0];
      if (parts != nullptr) {
        EXPECT_EQ(parts[0], '\0');
        line += parts + 1;
        const char* after = parts + 1 + std::strlen(parts + 1) + 1;
        EXPECT_EQ(std::string(after, 4), std::string(4, '\0')) << "the name's other parts empty";
      } else {
        line += "(unnamed)";
      }
      if (e.name_only != 0) {
        EXPECT_EQ(e.data, nullptr);
        EXPECT_EQ(e.classes, nullptr);
        char status[8];
        std::snprintf(status, sizeof status, "%X", e.status);
        out.entries.push_back(line + "!" + status);
        continue;
      }
      EXPECT_EQ(e.status, 0);
      const uint32_t total = e.data[0], length = e.data[1];
      const auto* bytes = reinterpret_cast<const uint8_t*>(e.data);
      uint64_t value = 0;
      std::memcpy(&value, bytes + total - length, length < sizeof value ? length : sizeof value);
      out.entries.push_back(line + "=" + (length == 8 ? (value != 0 ? "object" : "null") : std::to_string(value)));
      out.attributes.emplace_back(e.data + 1, e.data + (total - length) / 4);
    }
    return out;
  }

  char inner_[6] = "INNER";
  program_name_record inner_record_{inner_, nullptr, 0x1000};
};

// Sections 1 and 2 asked: section 1's item first, then section 2's in
// description order, read in B's part of the object (COUNTER 6, as the
// debuggee stored it), the item without storage and the one in a frame by
// name, an unnamed item by its null name; section 6 only when asked. The
// attributes are DBQ_GDAT's for the same item.
TEST_F(ObjectDataQueryTest, TheObjectsItemsOfTheSectionsAsked) {
  const listed b = gcdl("B", 0x8000 | 0x4000);
  ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_THAT(b.entries, ElementsAre("1:FIRST=0", "2:COUNTER=6", "2:AREF=object", "2:NOSTORE!1120",
                                     "2:FRAMED!1111", "2:(unnamed)!0"));
  EXPECT_THAT(gcdl("B", 0x0800).entries, ElementsAre("6:SIXTH=6"));
  ERR* err = nullptr;
  caller_name_list *dnm = nullptr, *onm = nullptr;
  uint32_t* dat = nullptr;
  ASSERT_EQ(DBQ_GDAT(session_, &err, "OBJREF::COUNTER", 0, &inner_record_, 0, 0, &dnm, &onm, &dat), 0)
      << ::testing::PrintToString(messages_of(err));
  ASSERT_EQ(b.attributes.size(), 3u);
  EXPECT_EQ(b.attributes[1], std::vector<uint32_t>(dat + 1, dat + dat[0] / 4));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The class asked names the part: A's part of the B instance (which B's
// class list adds, untouched: 0), A's part of the instance AREF holds (9).
TEST_F(ObjectDataQueryTest, TheClassAskedNamesThePartRead) {
  EXPECT_THAT(gcdl("A", 0x4000).entries, ElementsAre("2:COUNTER=0"));
  EXPECT_THAT(gcdl("A", 0x4000, "OBJREF::AREF").entries, ElementsAre("2:COUNTER=9"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// CDL null: no section asked, no object in the reference (not even a
// class the object would not hold is asked of the runtime), a section
// without items; the refusals as one table.
TEST_F(ObjectDataQueryTest, NullListsAndRefusals) {
  struct row {
    const char* class_name;
    uint32_t sections;
    const char* data_name;
    int16_t result;
    std::vector<message> messages;
  };
  const std::string long_name(255, 'L');
  for (const row& r : std::vector<row>{
           {"B", 0, "OBJREF", 0, {}},
           {"NOSUCH", 0x4000, "NULLREF", 0, {}},
           {"B", 0x4000, "BREF", 0, {}},  // a reference of class B, null here
           {"B", 0x1000, "OBJREF", 0, {}},
           {"C", 0x4000, "OBJREF", 1, {{53266, {"OBJREF", "C"}}}},
           {"", 0x4000, "UNNAMED", 1, {{53263, {""}}}},
           {nullptr, 0x4000, "OBJREF", 1, {{53263, {""}}}},
           {long_name.c_str(), 0x4000, "LONGNAMED", 1, {{53263, {long_name}}}},
           {"B", 0x4000, "COUNT", 1, {{53262, {"COUNT"}}}},
           {"B", 0x4000, "NOSUCH", 1, {{33, {"INNER", "NOSUCH"}}}},
           {"B", 0x4000, "", 1, {{53264, {}}}},
       }) {
    const listed out = gcdl(r.class_name, r.sections, r.data_name);
    EXPECT_EQ(out.result, r.result) << r.data_name;
    EXPECT_EQ(out.messages, r.messages) << r.data_name;
    EXPECT_FALSE(out.has_cdl) << r.data_name;
  }
  // Names the data operand check refuses, a class name longer than a name.
  const std::string too_long(65536, 'A');
  EXPECT_THAT(gcdl("B", 0x4000, "   ").messages, ElementsAre(message{53264, {}}));
  EXPECT_EQ(gcdl("B", 0x4000, too_long.c_str()).messages, (std::vector<message>{{53265, {too_long}}}));
  EXPECT_EQ(gcdl(too_long.c_str(), 0x4000).messages, (std::vector<message>{{53263, {too_long}}}));
  // Damaged information of an item: an internal error, and the scope list
  // gone all the same.
  EXPECT_EQ(gcdl("B", 0x2000).result, -1);
  EXPECT_THAT(internal_errors(), ElementsAre(18501u));
  front_end::messages.clear();
  // Runtime requests impossible at this stop.
  ses_run().flags &= ~1u;
  const listed now = gcdl("B", 0x4000);
  EXPECT_EQ(now.result, 1);
  EXPECT_THAT(now.messages, ElementsAre(message{4393, {}}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The runtime's answers damaged by the program's odd request entry: a
// status request 2003 does not have ends the call with its internal error;
// objects gone before the class request give 4388, gone before 2003 (the
// class answered) 53266, gone later a message or an internal error, and
// never a scope list left behind. DBQ_GRCL asks the runtime nothing: with
// every object gone it still gives the class each reference is declared
// for (none for OBJREF, a universal reference that holds a B).
TEST_F(ObjectDataQueryTest, TheRuntimesAnswersDamaged) {
  odd_answers({2003, -1, 0});
  EXPECT_EQ(gcdl("B", 0x4000).result, -1);
  ASSERT_FALSE(internal_errors().empty());
  EXPECT_EQ(internal_errors().back(), 11940u);
  odd_answers({0, 0, 0});
  EXPECT_EQ(gcdl("B", 0x4000).messages, (std::vector<message>{{4388, {"OBJREF"}}}));
  odd_answers({0, 1, 0});
  EXPECT_EQ(gcdl("B", 0x4000).messages, (std::vector<message>{{53266, {"OBJREF", "B"}}}));
  for (int32_t answered = 2; answered < 5; ++answered) {
    odd_answers({0, answered, 0});
    const listed later = gcdl("B", 0x4000);
    EXPECT_TRUE(later.result == -1 || later.result == 0 || (later.result == 1 && !later.messages.empty()))
        << answered << " " << later.result;
  }
  odd_answers({0, 0, 0});
  for (const auto& [name, declared, kind] : {std::tuple{"OBJREF", "(null)", 0}, std::tuple{"BREF", "B", 1},
                                             std::tuple{"CREF", "C", 1}, std::tuple{"NULLREF", "(null)", 0}}) {
    ERR* err = kUntouched;
    char* class_name = nullptr;
    uint16_t object_kind = 7;
    ASSERT_EQ(DBQ_GRCL(session_, &err, name, &inner_record_, 0, 0, &class_name, &object_kind), 0) << name;
    EXPECT_EQ(class_name == nullptr ? "(null)" : std::string(class_name), declared) << name;
    EXPECT_EQ(object_kind, kind) << name;
  }
}

// The front end's allocator refusing at each of the list's blocks.
TEST_F(ObjectDataQueryTest, TheCallersAllocatorRefusing) {
  for (int at = 1; at <= 4; ++at) {
    counted_allocator::reset(at);
    EXPECT_EQ(gcdl("B", 0x4000).result, -2) << at;
  }
  counted_allocator::reset(0);
  EXPECT_EQ(gcdl("B", 0x4000).result, 0);
}

}  // namespace
}  // namespace debugengine::testing
