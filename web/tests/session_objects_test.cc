// The object a session of data kind "1" holds, released through the
// runtime: the last reference deletes the object, and an expiring session
// has SWEEP-SESSION run on it first, also from a thread without a run unit.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "runtime/core/objects/tests/object_test.h"
#include "web/session/session_objects.h"

namespace {

using namespace object_testing;

OBJECT_HEADER* swept = nullptr;
int sweeps = 0;
intptr_t sweep_session(METHOD_INVOCATION_BLOCK* block, void*) {
  swept = block->header;
  ++sweeps;
  return 0;
}

class SessionObjectTest : public ObjectRunUnitTest {
 protected:
  void TearDown() override {
    swept = nullptr;
    sweeps = 0;
    ObjectRunUnitTest::TearDown();
  }
  // An instance of a class with or without SWEEP-SESSION, counted twice.
  OBJECT_REFERENCE instance(bool sweeps_sessions) {
    ClassShape shape{"HOLDER", 0, 8};
    if (sweeps_sessions) shape.methods = {{"SWEEP-SESSION", reinterpret_cast<void*>(&sweep_session)}};
    image_ = std::make_unique<ClassImage>(0, shape);
    factory_ = make_factory(pcb_, *image_);
    OBJECT_REFERENCE object = make_instance(factory_);
    websub::count_reference(object);
    return object;
  }
  std::unique_ptr<ClassImage> image_;
  OBJECT_REFERENCE factory_{};
};

TEST_F(SessionObjectTest, TheLastReleasedReferenceDeletesTheObject) {
  OBJECT_REFERENCE object = instance(false);
  OBJECT_HEADER* header = object.header;
  OBJECT_REFERENCE held = object;
  websub::release_reference(&held);
  EXPECT_EQ(held.header, nullptr);
  EXPECT_EQ(held.class_index, 0u);
  ASSERT_TRUE(live_header(pcb_, header));
  websub::release_reference(&object);
  EXPECT_FALSE(live_header(pcb_, header));
}

TEST_F(SessionObjectTest, SweepRunsTheMethodThenReleases) {
  OBJECT_REFERENCE object = instance(true);
  OBJECT_HEADER* header = object.header;
  OBJECT_REFERENCE held = object;
  websub::sweep_and_release_reference(&held);
  EXPECT_EQ(sweeps, 1);
  EXPECT_EQ(swept, header);
  EXPECT_EQ(held.header, nullptr);
  ASSERT_TRUE(live_header(pcb_, header));
  EXPECT_EQ(header->count, 1);
  websub::release_reference(&object);
  EXPECT_FALSE(live_header(pcb_, header));
}

TEST_F(SessionObjectTest, AClassWithoutTheMethodIsOnlyReleased) {
  OBJECT_REFERENCE object = instance(false);
  OBJECT_REFERENCE held = object;
  websub::sweep_and_release_reference(&held);
  EXPECT_EQ(sweeps, 0);
  EXPECT_EQ(held.header, nullptr);
  EXPECT_EQ(object.header->count, 1);
  websub::release_reference(&object);
}

TEST_F(SessionObjectTest, ATimerThreadWithoutARunUnitSweepsToo) {
  OBJECT_REFERENCE object = instance(true);
  OBJECT_HEADER* header = object.header;
  OBJECT_REFERENCE held = object;
  std::thread([&] { websub::sweep_and_release_reference(&held); }).join();
  EXPECT_EQ(sweeps, 1);
  EXPECT_EQ(header->count, 1);
  websub::release_reference(&object);
  EXPECT_FALSE(live_header(pcb_, header));
}

}  // namespace
