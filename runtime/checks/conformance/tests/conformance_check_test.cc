// QTR2CFMC: a caller's parameter description against the one the invoked
// method declares, found through the object's class and its method table;
// object references by the mask letters with classes loaded through their
// routine or by name, and the messages 810 and 105.

#include <optional>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/tests/checks_fixture.h"
#include "runtime/core/objects/object_blocks.h"

namespace {

using namespace runchecks_testing;

struct Descriptor {
  uint8_t type = 0x82;
  uint8_t passing = 0;                  // 0x40: passing mode 1
  uint8_t b4 = 0, b5 = 0, kind = 0, b8 = 0, b9 = 0;
  uint16_t half = 0;
  uint32_t word = 0;
  uint32_t name = 0;                    // class name, long name or first item
  uintptr_t tail = 0;                   // class routine or type-name offset
};

std::vector<uint8_t> record(const Descriptor& d) {
  std::vector<uint8_t> r(28);
  uint16_t length = 28;
  std::memcpy(&r[0], &length, 2);
  r[2] = d.passing;
  r[3] = d.type;
  r[4] = d.b4;
  r[5] = d.b5;
  r[6] = d.kind;
  r[8] = d.b8;
  r[9] = d.b9;
  std::memcpy(&r[10], &d.half, 2);
  std::memcpy(&r[12], &d.word, 4);
  std::memcpy(&r[16], &d.name, 4);
  std::memcpy(&r[20], &d.tail, 8);
  return r;
}

std::vector<uint8_t> description(const std::vector<Descriptor>& usings, std::optional<Descriptor> returning) {
  std::vector<uint8_t> r(12);
  uint32_t count = static_cast<uint32_t>(usings.size());
  std::memcpy(&r[4], &count, 4);
  r[8] = returning ? 0x80 : 0;
  for (const Descriptor& d : usings) {
    auto bytes = record(d);
    r.insert(r.end(), bytes.begin(), bytes.end());
  }
  if (returning) {
    auto bytes = record(*returning);
    r.insert(r.end(), bytes.begin(), bytes.end());
  }
  return r;
}

// Counted names (length byte, bytes) in a pool; offsets from its start.
// Room is kept so that the base never moves.
struct NamePool {
  NamePool() {
    bytes.reserve(4096);
    bytes.resize(4);
  }
  std::vector<uint8_t> bytes;
  uint32_t add(const std::string& name) {
    auto at = static_cast<uint32_t>(bytes.size());
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return at;
  }
  const uint8_t* base() const { return bytes.data(); }
};

// A loaded class: its factory block, whose twin is its instance block, each
// with an inheritance table of its own.
struct LoadedClass {
  struct Entry {
    std::string name;
    uint8_t flags;
  };
  LoadedClass(const std::vector<Entry>& factory_list, const std::vector<Entry>& instance_list)
      : storage(4096) {
    auto* base = reinterpret_cast<uint8_t*>(storage.data());
    factory = reinterpret_cast<CLASS_BLOCK*>(base);
    instance = reinterpret_cast<CLASS_BLOCK*>(base + 256);
    factory->twin_distance = 256;
    fill(factory, base + 512, factory_list);
    fill(instance, base + 1024, instance_list);
  }
  void fill(CLASS_BLOCK* block, uint8_t* list, const std::vector<Entry>& entries) {
    block->ccb = names.base();
    block->class_count = static_cast<uint32_t>(entries.size());
    block->class_list_offset = static_cast<uint32_t>(list - reinterpret_cast<uint8_t*>(block));
    auto* entry = reinterpret_cast<CLASS_LIST_ENTRY*>(list);
    for (const Entry& e : entries) {
      entry->first = -1;
      entry->name_offset = names.add(e.name);
      entry->flags = e.flags;
      ++entry;
    }
  }
  NamePool names;
  std::vector<uint64_t> storage;
  CLASS_BLOCK* factory;
  CLASS_BLOCK* instance;
};

LoadedClass* circle = nullptr;
CLASS_BLOCK* circle_factory() { return circle->factory; }

intptr_t load_by_name(intptr_t, intptr_t code, intptr_t request_word, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t) {
  auto* request = reinterpret_cast<HOST_CLASS_REQUEST*>(request_word);
  EXPECT_EQ(code, DYNC_HOST_CLASS);
  bool known = std::string(request->name, request->name_length) == "CIRCLE";
  request->factory = known ? reinterpret_cast<void*>(&circle_factory) : nullptr;
  *request->error = known ? 0 : 0x7E;
  return 0;
}

int exception_answer = 0;
intptr_t exception_service(intptr_t, intptr_t code, intptr_t offer, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  EXPECT_EQ(code, 0);
  EXPECT_EQ(reinterpret_cast<EXCEPTION_OFFER*>(offer)->kind, 7u);
  return exception_answer;
}

class ConformanceCheckTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    pcb_->vector.QTR0RTNA = return_into_program;
    pcb_->vector.QTR1DYNC = load_by_name;
    pcb_->vector.QTR1EXCP = exception_service;
    exception_answer = 0;
    statement_address() = program_.address(0x100);
    area_ = program_area(program_, "PROG", PCA_AID_CHECK);
    area_.parameter_name_base = caller_names_.base();
    area_.parameter_group_bases[1] = caller_groups_.data();
    area_.parameter_base_flags = PCA_SECOND_GROUP_BASE;
    settle_check_count(-1);
    circle = &circle_;
    // The object's class: method 1 of its method table is implemented by
    // the class whose interface block holds the descriptions.
    method_table_[1].block = reinterpret_cast<CLASS_BLOCK*>(interface_.data());
    info_.code = method_table_;
    link_.class_block = &info_;
    callee_ = {0, 0x80, 0, "CALLEE    ", 10, &link_, 1, {0, 0}, 16};
  }

  // The check of a call; its messages, then "end N" for an abnormal end.
  std::string check(const std::vector<uint8_t>& caller, const std::vector<uint8_t>& callee) {
    auto* block = reinterpret_cast<CLASS_BLOCK*>(interface_.data());
    *block = {};
    block->ccb = callee_names_.base();
    block->gcb = callee_groups_.data();
    block->method_parameters_offset = sizeof(CLASS_BLOCK);
    std::memcpy(interface_.data() + sizeof(CLASS_BLOCK) + callee_.parameter_offset, callee.data(), callee.size());
    CALL_CONFORMANCE_REQUEST request{&callee_, caller.data()};
    messages().clear();
    int32_t code = ended([&] { QTR2CFMC(&area_, &request); });
    std::string out;
    for (const std::string& m : messages()) out += (out.empty() ? "" : "; ") + m;
    if (code != 0) out += (out.empty() ? "end " : "; end ") + std::to_string(code);
    return out;
  }
  std::string one_each(const Descriptor& caller, const Descriptor& callee) {
    return check(description({caller}, std::nullopt), description({callee}, std::nullopt));
  }

  DebugProgram program_{one_unit(), false};
  PROGRAM_CONTROL_AREA area_{};
  NamePool caller_names_, callee_names_;
  std::vector<uint8_t> caller_groups_ = std::vector<uint8_t>(512), callee_groups_ = std::vector<uint8_t>(512);
  std::vector<uint8_t> interface_ = std::vector<uint8_t>(2048);
  CLASS_LIST_ENTRY method_table_[2]{};
  CLASS_BLOCK info_{};
  CALLEE_CLASS_LINK link_{};
  CALLEE_REFERENCE callee_{};
  LoadedClass circle_{{{"CIRCLE", 0}, {"SHAPE", 0}, {"FACTORY-ONLY", 0}},
                      {{"CIRCLE", 0}, {"SHAPE", 0}, {"HIDDEN", 0x40}}};
};

const std::string kUsingMismatch = "810 E|CALLEE|USING|PARAMETER=1|PGM=PROG|LINE=10.1";

TEST_F(ConformanceCheckTest, CountsParametersAndReturningItemsAreCompared) {
  Descriptor x, other{.type = 0x8D};
  EXPECT_EQ(check(description({x, x, x}, std::nullopt), description({x, x}, std::nullopt)),
            "810 E|CALLEE|USING|'NUMBER'|PGM=PROG|LINE=10.1");
  EXPECT_EQ(check(description({x, x}, std::nullopt), description({x, other}, std::nullopt)),
            "810 E|CALLEE|USING|PARAMETER=2|PGM=PROG|LINE=10.1");
  EXPECT_EQ(check(description({x}, x), description({x}, std::nullopt)), "810 E|CALLEE|RETURNING||PGM=PROG|LINE=10.1");
  EXPECT_EQ(check(description({x}, std::nullopt), description({x}, other)), "") << "only the callee's: not compared";
  EXPECT_EQ(check(description({x}, x), description({x}, x)), "");
  settle_check_count(0);
  EXPECT_EQ(check(description({x, x, x}, std::nullopt), description({x}, std::nullopt)), "") << "CHECK off";
}

TEST_F(ConformanceCheckTest, TypesAndAttributes) {
  struct Case {
    const char* what;
    Descriptor sending, receiving;
    char level;
    bool conforms;
  } cases[] = {
      {"alphanumeric to national", {.type = 0x82}, {.type = 0xC0}, 'A', true},
      {"national edited to national", {.type = 0xC1}, {.type = 0xC0}, 'A', true},
      {"alphanumeric to object reference", {.type = 0x82}, {.type = 0x8D}, 'A', false},
      {"another length", {.word = 10}, {.word = 12}, 'A', false},
      {"another attribute byte", {.b9 = 1}, {.b9 = 2}, 'A', false},
      {"any length takes any attributes", {.word = 10}, {.b5 = 0x10, .word = 0}, 'A', true},
      {"any length takes national", {.type = 0xC0}, {.type = 0x82, .b5 = 0x10}, 'A', true},
      {"national edited from format level @", {.type = 0xC1}, {.type = 0x82, .b5 = 0x10}, '@', true},
      {"national edited before format level @", {.type = 0xC1}, {.type = 0x82, .b5 = 0x10}, '?', false},
  };
  for (const Case& c : cases) {
    area_.format_level = static_cast<uint8_t>(c.level);
    EXPECT_EQ(one_each(c.sending, c.receiving), c.conforms ? "" : kUsingMismatch) << c.what;
  }
}

TEST_F(ConformanceCheckTest, GroupsCompareTheirTypeNamesAndItemsPairByPair) {
  // Items from offset 16 of each group base: next, length, one byte, then
  // the description from its type code on; a second item at 64.
  auto item = [](std::vector<uint8_t>& groups, size_t at, uint32_t next, uint8_t type) {
    std::memcpy(&groups[at], &next, 4);
    uint16_t length = 36;
    std::memcpy(&groups[at + 4], &length, 2);
    groups[at + 7] = type;
  };
  uint32_t caller_type = caller_names_.add("POINT"), callee_type = callee_names_.add("POINT");
  uint32_t other_type = callee_names_.add("LINE");
  Descriptor sending{.b5 = 0x08, .name = 16, .tail = caller_type}, receiving{.b5 = 0x08, .name = 16, .tail = callee_type};
  item(caller_groups_, 16, 64, 0x82);
  item(caller_groups_, 64, 0, 0xC0);
  item(callee_groups_, 16, 64, 0x82);
  item(callee_groups_, 64, 0, 0xC0);
  EXPECT_EQ(one_each(sending, receiving), "");
  callee_groups_[64 + 7] = 0x8D;
  EXPECT_EQ(one_each(sending, receiving), kUsingMismatch) << "an item of another type";
  callee_groups_[64 + 7] = 0xC0;
  item(callee_groups_, 64, 112, 0xC0);
  item(callee_groups_, 112, 0, 0xC0);
  EXPECT_EQ(one_each(sending, receiving), kUsingMismatch) << "the lists end apart";
  item(callee_groups_, 64, 0, 0xC0);
  receiving.tail = other_type;
  EXPECT_EQ(one_each(sending, receiving), kUsingMismatch) << "another type name";
  EXPECT_EQ(one_each(sending, Descriptor{}), kUsingMismatch) << "a group against an elementary item";
}

TEST_F(ConformanceCheckTest, ObjectReferencesByTheirMaskLetters) {
  auto routine = reinterpret_cast<uintptr_t>(&circle_factory);
  struct Case {
    const char* what;
    uint8_t passing, sending_kind, receiving_kind;
    std::string sending_class, receiving_class;
    uintptr_t routine;
    std::string outcome;
  } cases[] = {
      {"o: kind 5 with kind 5", 0, 0x00, 0x00, "A", "B", 0, ""},
      {"c: one class", 0, 0x80, 0x80, "SHAPE", "SHAPE", 0, ""},
      {"c: two classes", 0, 0x80, 0x80, "SHAPE", "CIRCLE", 0, kUsingMismatch},
      {"X", 0, 0x80, 0xA0, "SHAPE", "SHAPE", 0, kUsingMismatch},
      {"i: no such rule", 0, 0xC0, 0xC0, "SHAPE", "SHAPE", 0, "end 9999"},
      {"a kind outside the table", 0, 0x20, 0x00, "SHAPE", "SHAPE", 0, "end 9999"},
      {"h: an ancestor of the instance block", 0x40, 0x80, 0x80, "CIRCLE", "SHAPE", routine, ""},
      {"h: an excluded entry", 0x40, 0x80, 0x80, "CIRCLE", "HIDDEN", routine, kUsingMismatch},
      {"h: the instance block, not the factory", 0x40, 0x80, 0x80, "CIRCLE", "FACTORY-ONLY", routine, kUsingMismatch},
      {"h: the loaded block itself", 0x40, 0x40, 0x40, "CIRCLE", "FACTORY-ONLY", routine, ""},
      {"d: found by name through the loader", 0x40, 0x10, 0x80, "CIRCLE", "SHAPE", 0, ""},
      {"d: not in the table", 0x40, 0x10, 0x80, "CIRCLE", "SQUARE", 0, kUsingMismatch},
      {"a class that cannot be loaded", 0x40, 0x10, 0x80, "NOPE", "SHAPE", 0, "105 NOPE|0x7E; end 105"},
  };
  for (const Case& c : cases) {
    Descriptor sending{.type = 0x8D, .passing = c.passing, .kind = c.sending_kind, .name = caller_names_.add(c.sending_class), .tail = c.routine};
    Descriptor receiving{.type = 0x8D, .kind = c.receiving_kind, .name = callee_names_.add(c.receiving_class)};
    EXPECT_EQ(one_each(sending, receiving), c.outcome) << c.what;
  }
}

TEST_F(ConformanceCheckTest, ReturningItemsSendFromTheCalleeAndExplicitClassesCompareNames) {
  Descriptor x;
  auto reference = [](uint32_t name, uint8_t explicit_bit) {
    return Descriptor{.type = 0x8D, .kind = 0x80, .b8 = explicit_bit, .name = name,
                      .tail = reinterpret_cast<uintptr_t>(&circle_factory)};
  };
  // j: the callee's class (loaded) conforms only by its own name.
  EXPECT_EQ(check(description({x}, reference(caller_names_.add("CIRCLE"), 0)),
                  description({x}, reference(callee_names_.add("CIRCLE"), 0))),
            "");
  EXPECT_EQ(check(description({x}, reference(caller_names_.add("SHAPE"), 0)),
                  description({x}, reference(callee_names_.add("CIRCLE"), 0))),
            "810 E|CALLEE|RETURNING||PGM=PROG|LINE=10.1");
  EXPECT_EQ(one_each(reference(caller_names_.add("SHAPE"), 0x80), reference(callee_names_.add("SHAPE"), 0x80)), "");
  EXPECT_EQ(one_each(reference(caller_names_.add("SHAPE"), 0x80), reference(callee_names_.add("SHAPE"), 0)),
            kUsingMismatch)
      << "only one names its class";
}

TEST_F(ConformanceCheckTest, TheLastCountedReportEndsTheRunUnlessAHandlerTakesIt) {
  Descriptor x, other{.type = 0x8D};
  settle_check_count(1);
  exception_answer = 1;
  EXPECT_EQ(one_each(x, other), "");
  settle_check_count(1);
  exception_answer = 0;
  EXPECT_EQ(one_each(x, other), "810 U|CALLEE|USING|PARAMETER=1|PGM=PROG|LINE=10.1; end 810");
}

TEST_F(ConformanceCheckTest, CalledNamesLoseTheirTrailingBlanks) {
  Descriptor x, other{.type = 0x8D};
  std::string national = std::string("\x41\x00\x42\x00", 4) + std::string("\x00\x30\x00\x30", 4);  // "AB" and two U+3000
  callee_ = {0, 0x90, 0, national.data(), static_cast<uint32_t>(national.size()), &link_, 1, {0, 0}, 16};
  area_.code_set = CODE_SET_UNICODE;
  EXPECT_EQ(one_each(x, other), "810 E|AB|USING|PARAMETER=1|PGM=PROG|LINE=10.1");
  std::string wide = "\x82\x60\x81\x40\x81\x40";  // a two-byte character and two two-byte blanks
  callee_ = {0, 0x90, 0, wide.data(), static_cast<uint32_t>(wide.size()), &link_, 1, {0, 0}, 16};
  area_.code_set = CODE_SET_ANSI;
  EXPECT_EQ(one_each(x, other), "810 E|\x82\x60|USING|PARAMETER=1|PGM=PROG|LINE=10.1");
  callee_.name_flags = 0x10;  // not trimmed
  EXPECT_EQ(one_each(x, other), "810 E|" + wide + "|USING|PARAMETER=1|PGM=PROG|LINE=10.1");
}

}  // namespace
