// Object references and object items fetched and stored through the
// runtime inside a real debuggee (engine_object_debuggee, stopped with
// objects of a class B whose class list adds a class A).
#include <cstddef>
#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/object_debuggee_record.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/run_state.h"
#include "runtime/core/debugger/debugger_requests.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

uint64_t reference_address(const OBJECT_REFERENCE& r) { return reinterpret_cast<uintptr_t>(r.header); }

class ObjectItemsTest : public TargetTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(start(ENGINE_OBJECT_DEBUGGEE, ""), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(run_to(kTargetRuntimeNotice, &stop_).back(), kTargetRuntimeNotice);
    ses_run().flags |= 1;
    register_request rdi{nullptr, kRegRdi, 0};
    call([&] { eng_get_registers(stop_.thread, &rdi); });
    record_ = rdi.value;
    objects_ = read<debuggee_objects>(record_);
    item_.kind_code = kItemDescRecord;
    item_.length = 8;
    ref_.kind_code = kDataRefRecord;
    ref_.name = svc_make_name(3, 0, "OBJ", 5);
  }
  uint64_t at(size_t offset) const { return record_ + offset; }

  // Fetches the item: status, message number, class name, kind word,
  // reference and gone flag.
  struct fetched {
    uint16_t status = 999, number = 0;
    std::string class_name;
    uint32_t kind_word = 0, gone = 0;
    uint64_t reference = 0;
  };
  fetched fetch(uint8_t category) {
    fetched f;
    item_.category = category;
    EXPECT_EQ(call([&] {
      void* value = nullptr;
      msg_rec* message = nullptr;
      f.status = nam_fetch_item(&item_, &ref_, 0, &value, &message);
      if (message != nullptr) f.number = message->number;
      if (auto* v = static_cast<value_object_ref*>(value); v != nullptr && f.status == 0) {
        if (v->class_name != nullptr) f.class_name.assign(name_bytes(v->class_name), v->class_name->length);
        f.kind_word = v->kind_word;
        f.gone = v->gone;
        f.reference = v->reference;
      }
    }), 0);
    return f;
  }
  uint16_t store(uint64_t reference, uint16_t number_expected = 0) {
    uint16_t status = 999;
    item_.category = 'X';
    EXPECT_EQ(call([&] {
      value_object_ref value{};
      value.kind = kValueObjectRef;
      value.reference = reference;
      msg_rec* message = nullptr;
      status = nam_store_item(&item_, &ref_, &value, &message);
      EXPECT_EQ(message != nullptr ? message->number : 0, number_expected);
    }), 0);
    return status;
  }

  target_event stop_{};
  uint64_t record_ = 0;
  debuggee_objects objects_{};
  item_desc item_{};
  data_ref ref_{};

 private:
  LeakCheckOff leak_check_off_;
};

TEST_F(ObjectItemsTest, ReferencesComeWithTheirClassAndNullOnesAsGone) {
  ref_.address = at(offsetof(debuggee_objects, instance));
  fetched instance = fetch('X');
  EXPECT_EQ(instance.status, 0);
  EXPECT_EQ(instance.class_name, "B");
  EXPECT_EQ(instance.kind_word, 1u);
  EXPECT_EQ(instance.reference, reference_address(objects_.instance));
  EXPECT_EQ(instance.gone, 0u);
  // A plain reference (category 91) is its bytes alone.
  fetched plain = fetch('[');
  EXPECT_EQ(plain.reference, reference_address(objects_.instance));
  EXPECT_EQ(plain.class_name, "");
  ref_.address = at(offsetof(debuggee_objects, cell));
  fetched null = fetch('X');
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.gone, 1u);
  // Without runtime requests now.
  ses_run().flags = 0;
  ref_.address = at(offsetof(debuggee_objects, instance));
  EXPECT_EQ(fetch('X').number, 4393);
}

TEST_F(ObjectItemsTest, ObjectItemsAreFollowedThroughTheRuntime) {
  ref_.name = nullptr;
  ref_.address = 0;
  ref_.object_handle = reference_address(objects_.instance);
  fetched item = fetch('Z');
  EXPECT_EQ(item.status, 0);
  EXPECT_EQ(item.reference, reference_address(objects_.instance)) << "an instance stands for itself";
  EXPECT_EQ(item.kind_word, 1u);
  // A named item takes the name through the repository of the scope
  // list's first program; a name without an alias stays as it is.
  prg_node program{};
  alias_pair pair{nullptr, kRepositoryAlias, svc_make_name(3, 0, "OBJ", 5), svc_make_name(13, 0, "com.example.B", 5)};
  program.aliases = &pair;
  scope_list scopes{};
  scopes.level_count = 1;
  scopes.entries[0].program = &program;
  ses_operand().scopes = &scopes;
  ref_.name = svc_make_name(3, 0, "OBJ", 5);
  EXPECT_EQ(fetch('Z').class_name, "com.example.B");
  ref_.name = svc_make_name(5, 0, "OTHER", 5);
  EXPECT_EQ(fetch('Z').class_name, "OTHER");
  ses_operand().scopes = nullptr;
  ref_.name = nullptr;
  // An object the runtime does not know: its detail 1 reads as a shortage.
  uint64_t stray_object[4] = {};
  ref_.object_handle = reinterpret_cast<uintptr_t>(stray_object) | (uint64_t{1} << 46);
  EXPECT_EQ(fetch('Z').status, 100);
  ses_run().flags = 0;
  ref_.object_handle = reference_address(objects_.instance);
  EXPECT_EQ(fetch('Z').number, 4393);
}

TEST_F(ObjectItemsTest, StoresSetTheCellWithOrWithoutTheDeclaredClass) {
  ref_.address = at(offsetof(debuggee_objects, cell));
  item_.object_ref_kind = 0;  // no class check
  EXPECT_EQ(store(reference_address(objects_.instance)), 0);
  EXPECT_EQ(read<debuggee_objects>(record_).cell.header, objects_.instance.header);
  EXPECT_EQ(read<debuggee_objects>(record_).cell.class_index, 0u);
  item_.object_ref_kind = 2 << 2;  // seen through the declared class A
  item_.class_name = svc_make_name(1, 0, "A", 5);
  EXPECT_EQ(store(reference_address(objects_.instance)), 0);
  EXPECT_EQ(read<debuggee_objects>(record_).cell.class_index, 1u) << "A is the second of B's list";
  ses_run().flags = 0;
  EXPECT_EQ(store(reference_address(objects_.instance), 4393), 1);
  ses_run().flags = 1;
  item_.object_ref_kind = 1 << 2;
  EXPECT_EQ(call([&] {
    value_object_ref value{};
    value.kind = kValueObjectRef;
    msg_rec* message = nullptr;
    nam_store_item(&item_, &ref_, &value, &message);
  }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(15234u));
}

}  // namespace
}  // namespace debugengine::testing
