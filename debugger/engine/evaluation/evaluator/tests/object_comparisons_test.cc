// Object references compared through the runtime (request 2006) inside a
// real debuggee (engine_object_debuggee, stopped with objects of a class
// B): the same object, another one, NULL on either side, and a reference
// that is no object, which the runtime refuses for its side.
#include <cstddef>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/points/stops/run_state.h"
#include "runtime/core/debugger/debugger_requests.h"

namespace debugengine::testing {
namespace {

// The debuggee's record at its second notification: a factory, an
// instance and a reference cell.
struct object_record {
  uint16_t code;
  uint16_t zero;
  OBJECT_REFERENCE factory;
  OBJECT_REFERENCE instance;
  OBJECT_REFERENCE cell;
};

class ObjectComparisonsTest : public TargetTest {
 protected:
  void SetUp() override {
    record_ = run_to_objects(ENGINE_OBJECT_DEBUGGEE);
    ASSERT_NE(record_, 0u);
    const auto objects = read<object_record>(record_);
    factory_ = reinterpret_cast<uintptr_t>(objects.factory.header);
    instance_ = reinterpret_cast<uintptr_t>(objects.instance.header);
  }

  // "=" and "NOT =" of two references: the truth values, or the status.
  std::pair<int, int> compare(uint64_t left, uint64_t right, uint8_t category = 'X') {
    std::pair<int, int> truths{-1, -1};
    call([&] {
      int* place = &truths.first;
      for (uint8_t op : {kOpEqual, kOpNotEqual}) {
        item_desc desc{};
        desc.category = category;
        value_object_ref l{}, r{};
        l.kind = r.kind = kValueObjectRef;
        l.reference = left;
        r.reference = right;
        operand_rec lo{kOperandRecord, kOperandValue, &desc, nullptr, &l, 0, 0, nullptr};
        operand_rec ro{kOperandRecord, kOperandValue, &desc, nullptr, &r, 0, 0, nullptr};
        uint16_t truth = 7;
        const uint16_t status = cnv_compare_values(&lo, &ro, op, 8, &truth);
        *place = status == 0 ? truth : 100 + status;
        place = &truths.second;
      }
    });
    return truths;
  }

  uint64_t record_ = 0, factory_ = 0, instance_ = 0;

 private:
  LeakCheckOff leak_check_off_;
};

TEST_F(ObjectComparisonsTest, TheRuntimeTellsWhetherTwoReferencesNameTheSameObject) {
  EXPECT_EQ(compare(instance_, instance_), std::make_pair(1, 0));
  EXPECT_EQ(compare(instance_, factory_), std::make_pair(0, 1));
  EXPECT_EQ(compare(instance_, 0, '['), std::make_pair(0, 1));
  EXPECT_EQ(compare(0, 0, '['), std::make_pair(1, 0));
  // The record itself is no object: the runtime names the side.
  EXPECT_EQ(compare(record_, instance_).first, 101);
  EXPECT_EQ(compare(instance_, record_).first, 102);
  // Without runtime requests now.
  ses_run().flags = 0;
  EXPECT_EQ(compare(instance_, instance_).first, 110);
}

}  // namespace
}  // namespace debugengine::testing
