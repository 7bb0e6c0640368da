// A test of objects in a run unit: at its end the run unit's deletion
// queue, the object storage and the lock objects go, and the debug flag is
// switched off again.
#pragma once

#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/objects/tests/class_images.h"
#include "runtime/core/tests/run_unit_test.h"

namespace object_testing {

class ObjectRunUnitTest : public core_testing::RunUnitTest {
 protected:
  void TearDown() override {
    qtrdbgfg = 0;
    QTR1DOBJ(reinterpret_cast<intptr_t>(rcb_), 4, 0, 0, 0, 0, 0, 0);
    if (pcb_->object_tables != nullptr) QTR1MOBJ(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    RunUnitTest::TearDown();
  }
};

}  // namespace object_testing
