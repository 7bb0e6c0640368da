// Data names resolved to their items in tests/programs/data_refs.s: the
// addresses against the program's labels (nm) and where the kernel put it
// (/proc/PID/maps), based items through their pointers, object instance
// data, aliases, pointer qualifications, and the messages of names that
// have no storage to show.
#include <cstring>
#include <iterator>

#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/tests/query_units.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using namespace drefs;

class DataRefsResolveTest : public DataRefsTest {
 protected:
  // The right side of "->" resolved from the pointer `pointer`.
  resolved through_pointer(const std::string& pointer, const std::string& text) {
    resolved r;
    in_scope([&] {
      operand_rec left{};
      msg_rec* message = nullptr;
      ASSERT_EQ(cnv_resolve_reference(operand_tree(pointer), nullptr, &left, &message, 0), 0);
      const expr_node* node = operand_tree(text);
      ASSERT_NE(node, nullptr);
      operand_rec operand{};
      const uint16_t result = cnv_resolve_pointer_ref(&left, node, nullptr, &operand, &message, 0);
      r = report(result, operand, message);
    });
    return r;
  }
};

TEST_F(DataRefsResolveTest, AddressesAreTheLabelsWhereTheKernelPutTheProgram) {
  struct row {
    const char* text;
    uint64_t address;
    uint32_t value;  // the four bytes the program holds there
  };
  for (const row& r : {row{"CNT3", at("count3"), 3}, row{"T2", at("table2"), 0x000C000B},
                       row{"CELL OF ROW IN T2", at("table2"), 0x000C000B}, row{"TEXT10", at("text10"), 0x44434241},
                       row{"BASED", at("based_area") + 4, 0x22222222}, row{"OBJITEM", at("object_area") + 4, 0x33333333},
                       row{"FRAMED", frame_pointer_ - 16, 0x44332211}, row{"ALIASTEXT", at("text10"), 0x44434241}}) {
    SCOPED_TRACE(r.text);
    const resolved got = resolve(r.text);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.message, 0);
    EXPECT_EQ(got.address, r.address);
    EXPECT_EQ(read<uint32_t>(got.address), r.value);
  }
  EXPECT_EQ(resolve("ALIASTEXT").ref_flags & kRefThroughAlias, kRefThroughAlias);
  EXPECT_EQ(resolve("TEXT10").ref_flags & kRefThroughAlias, 0);
  EXPECT_THAT(resolve("CELL OF ROW").categories, ElementsAre(25, 25, '6'));
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataRefsResolveTest, ABasedItemWhosePointerIsNullHasAddressZero) {
  const resolved got = resolve("BASEDNULL");
  EXPECT_EQ(got.result, 0);
  EXPECT_TRUE(got.has_ref);
  EXPECT_EQ(got.address, 0u);
}

TEST_F(DataRefsResolveTest, DescriptorsOnlyLeaveTheAddressOut) {
  const resolved got = resolve("CNT3", 1);
  EXPECT_EQ(got.result, 0);
  EXPECT_THAT(got.categories, ElementsAre('7'));
  EXPECT_EQ(got.address, 0u);
}

TEST_F(DataRefsResolveTest, NamesWithoutStorageToShowGiveTheirMessages) {
  for (const char* name : {"NOTDATA", "NOTDATA3", "NOTDATA4"}) {
    const resolved not_data = resolve(name);
    EXPECT_EQ(not_data.result, 1);
    EXPECT_EQ(not_data.message, kNotDataItem);
    EXPECT_THAT(not_data.inserts, ElementsAre("INNER", name));
    EXPECT_FALSE(not_data.has_ref);
  }
  // A class name whose class is not loaded: an object item of 8 bytes.
  const resolved no_class = resolve("NOCLASS");
  EXPECT_EQ(no_class.result, 1);
  EXPECT_EQ(no_class.message, kClassNotFound);
  EXPECT_THAT(no_class.inserts, ElementsAre("NOCLASS"));
  EXPECT_THAT(no_class.categories, ElementsAre('Z'));
  EXPECT_THAT(no_class.lengths, ElementsAre(8u));

  // Outside an exception handler: 4356 and an object reference of 8 bytes.
  const resolved exception = resolve("EXCEPTION-OBJECT");
  EXPECT_EQ(exception.result, 1);
  EXPECT_EQ(exception.message, kItemUnavailable);
  EXPECT_THAT(exception.inserts, ElementsAre("INNER", "EXCEPTION-OBJECT"));
  EXPECT_THAT(exception.categories, ElementsAre('X'));
  EXPECT_THAT(exception.lengths, ElementsAre(8u));

  // A length item holding 0: the operand keeps what was made.
  const resolved zero = resolve("VARLEN0");
  EXPECT_EQ(zero.result, 1);
  EXPECT_EQ(zero.message, kLengthItemZero);
  EXPECT_THAT(zero.inserts, ElementsAre("VARLEN0"));
  EXPECT_THAT(zero.lengths, ElementsAre(0u));
  EXPECT_TRUE(zero.has_ref);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataRefsResolveTest, InstanceDataWithAnObjectContextIsAskedOfTheRuntime) {
  // The program runs without the runtime: request 2002 cannot be served.
  resolved r;
  in_scope([&] {
    value_object_ref object{};
    object.kind = kValueObjectRef;
    object.reference = 0x1000;
    object.class_name = svc_make_name(4, 0, "CLSA", 0);
    operand_rec operand{};
    msg_rec* message = nullptr;
    const uint16_t result = cnv_resolve_reference(operand_tree("OBJITEM"), &object, &operand, &message, 0);
    r = report(result, operand, message);
  });
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.message, 4393);
  EXPECT_TRUE(r.inserts.empty());
}

TEST_F(DataRefsResolveTest, PointerQualificationsReachBasedAndEditItems) {
  const resolved based = through_pointer("PTR", "BASED");
  EXPECT_EQ(based.result, 0);
  EXPECT_EQ(based.address, at("based_area") + 4);
  EXPECT_EQ(through_pointer("NULLPTR", "BASED").address, 0u);
  // An EDIT- item lies at its offset from the pointer item itself.
  const resolved edit = through_pointer("PTR", "EDIT-LEN");
  EXPECT_EQ(edit.result, 0);
  EXPECT_EQ(edit.address, at("pointer") + 8);
  // A literal after "->".
  const resolved literal = through_pointer("PTR", "'A'");
  EXPECT_EQ(literal.result, 1);
  EXPECT_EQ(literal.message, kPointerTargetNotName);
  EXPECT_THAT(literal.inserts, ElementsAre("->"));
  EXPECT_FALSE(literal.has_ref);
  EXPECT_TRUE(internal_errors().empty());
}

// A class name of the repository whose class is loaded: the class's own
// item, resolved in its FACTORY under the class's scope list, which gives
// the session's list back.
TEST_F(DataRefsResolveTest, AClassNameIsResolvedInItsClassUnderTheClassScopeList) {
  const std::vector<item> factory_items{typed(1, "CLS", in_data(0, 8), 260)};
  auto class_with_items = [&](uint32_t base) {
    qdi::Unit u = class_unit();
    qdi::Section data{kDataDescriptions, {qdi::start(3)}};
    for (qdi::Record& r : records(factory_items, base, true)) data.records.push_back(std::move(r));
    data.records.push_back(qdi::end(3));
    u.sections.push_back(data);
    u.sections.push_back(name_index(3, factory_items, base));
    return u;
  };
  write("PROG.qdi", qdi::file_bytes({class_with_items(0)}));
  ASSERT_EQ(load("PROG.OBJ"), 0);
  ASSERT_NE(chain_, nullptr);
  const uint32_t base = chain_->first_child->first_child->sec3_ref;
  ASSERT_NE(adopt(class_with_items(base), "libcls.so"), nullptr);
  resolved r;
  bool same_list = false;
  in_scope([&] {
    const scope_list* before = ses_operand().scopes;
    operand_rec operand{};
    msg_rec* message = nullptr;
    const uint16_t result = cnv_resolve_reference(operand_tree("CLS"), nullptr, &operand, &message, 1);
    r = report(result, operand, message);
    same_list = ses_operand().scopes == before;
  });
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, 0);
  EXPECT_THAT(r.categories, ElementsAre('Z'));  // the FACTORY's item: INNER's record has no type
  EXPECT_TRUE(same_list);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(DataRefsResolveTest, AnAliasThatStandsForItselfIsAnInternalError) {
  EXPECT_EQ(resolve("LOOPALIAS").result, 0xFFFF);
  EXPECT_FALSE(internal_errors().empty());
}

// Object instance data with an object context: the runtime inside
// engine_object_debuggee (stopped with an object of a class B whose class
// list adds a class A) gives the data of the class the context names.
class ObjectContextTest : public DataRefsUnitTest {
 protected:
  struct objects_record {
    uint16_t code;
    uint16_t zero;
    OBJECT_REFERENCE factory;
    OBJECT_REFERENCE instance;
    OBJECT_REFERENCE cell;
  };

  void SetUp() override {
    build_unit();
    const uint64_t record = run_to_objects(ENGINE_OBJECT_DEBUGGEE);
    ASSERT_NE(record, 0u);
    instance_ = read<objects_record>(record).instance;
    context_ = {inner_, nullptr};
  }

  // OBJITEM (4 bytes into the instance data) seen through class `name`.
  resolved object_item(const char* name, uint64_t* data) {
    resolved r;
    call([&] {
      msg_rec* message = nullptr;
      ASSERT_EQ(nam_build_scope_list(inner_, nullptr, 0, &message), 0);
      value_object_ref object{};
      object.kind = kValueObjectRef;
      object.reference = reinterpret_cast<uintptr_t>(instance_.header);
      object.class_name = svc_make_name(static_cast<uint16_t>(std::strlen(name)), 0, name, 0);
      ASSERT_EQ(rtq_object_data(instance_, object.class_name, data), 0);
      operand_rec operand{};
      const uint16_t result = cnv_resolve_reference(drefs::operand_tree("OBJITEM"), &object, &operand, &message, 0);
      r = drefs::report(result, operand, message);
    });
    return r;
  }

  LeakCheckOff leak_check_off_;
  OBJECT_REFERENCE instance_{};
};

TEST_F(ObjectContextTest, InstanceDataComesFromTheRuntimeForTheContextsClass) {
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    uint64_t data = 0;
    const resolved r = object_item(name, &data);
    EXPECT_EQ(r.result, 0);
    EXPECT_NE(data, 0u);
    EXPECT_EQ(r.address, data + 4);
  }
  EXPECT_TRUE(internal_errors().empty());
}

// Damaged description records: fields of INNER's records changed in place
// (type codes, lengths, digits and scale, OCCURS bounds and flags, the
// links to parents, DEPENDING ON objects, length items and pointers, the
// flag bytes) and every item resolved by name. Each resolution gives an
// operand or a message, or ends its call with an internal error; none
// hangs or reaches outside the records.
TEST_F(DataRefsResolveTest, MutatedRecordsGiveAMessageOrAnInternalError) {
  struct field_at {
    int part;        // 0 the head, 38 storage, 46 OCCURS, 50 type: the offset word of the part
    uint32_t offset;
    uint32_t width;
  };
  const field_at fields[] = {{0, 0, 2}, {0, 2, 1}, {0, 3, 1}, {0, 6, 1}, {0, 7, 1}, {0, 10, 1}, {0, 16, 1},
                             {0, 20, 4}, {0, 24, 4}, {0, 32, 4}, {38, 2, 1}, {38, 4, 4}, {38, 8, 4}, {38, 12, 4},
                             {46, 6, 1}, {46, 8, 4}, {46, 12, 4}, {46, 16, 4}, {50, 0, 2}, {50, 2, 1}, {50, 3, 1}};
  std::vector<std::string> names;
  for (const uint8_t* r : inner_items_) names.emplace_back(reinterpret_cast<const char*>(dd_name(r)), dd_name_length(r));
  uint32_t seed = 134;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  int resolved_count = 0, refused = 0, internal = 0;
  for (int round = 0; round < 1500; ++round) {
    const size_t index = next() % inner_items_.size();
    auto* record = const_cast<uint8_t*>(inner_items_[index]);
    const field_at& f = fields[next() % std::size(fields)];
    uint32_t at = f.offset;
    if (f.part != 0) {
      const uint16_t part = get_u16(record + f.part);
      if (part == 0) continue;
      at += part;
    }
    if (at + f.width > dd_length(record)) continue;
    uint8_t saved[4];
    std::memcpy(saved, record + at, f.width);
    const uint32_t value = next() % 3 == 0 ? next() % 8 : next();
    std::memcpy(record + at, &value, f.width);
    front_end::messages.clear();
    resolved got;
    const int16_t answer = call([&] {
      msg_rec* message = nullptr;
      ASSERT_EQ(nam_build_scope_list(inner_, nullptr, 0, &message), 0);
      ses_operand().scopes->entries[0].frame = &inner_frame_;
      // The item changed and the ones that may link to it.
      for (size_t n = index; n < names.size() && n < index + 4; ++n) {
        const expr_node* node = operand_tree(names[n]);
        if (node == nullptr) continue;
        operand_rec operand{};
        const uint16_t result = cnv_resolve_reference(node, nullptr, &operand, &message, 0);
        got = report(result, operand, message);
        ASSERT_TRUE(got.result == 0 || got.result == 1) << got.result;
        if (got.result == 1) {
          ASSERT_NE(got.message, 0);
        }
      }
    });
    std::memcpy(record + at, saved, f.width);
    ASSERT_TRUE(answer == 0 || answer == -1) << answer;
    if (answer == -1) ++internal;
    else if (got.result == 1) ++refused;
    else ++resolved_count;
  }
  EXPECT_GT(resolved_count, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(internal, 0);
}

}  // namespace
}  // namespace debugengine::testing
