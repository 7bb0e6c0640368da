// A category's points at every statement of a program, and their removal
// from one program, a tree or every program.
#include <functional>

#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/run_control_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using CategoryPointsTest = RunControlTest;

TEST_F(CategoryPointsTest, EveryStatementOfTheProgramAndOnlyItsOwnGetsAPoint) {
  int planted = -1;
  call([&] { planted = pnt_plant_program(16, inner_, 0); });
  EXPECT_EQ(planted, 1);
  EXPECT_THAT(points_of(inner_, 16), ElementsAre(0x100, 0x110, 0x120));
  EXPECT_EQ(inner_->categories, 0x20);
  EXPECT_THAT(points_of(other_, 16), IsEmpty());
  EXPECT_EQ(other_->categories, 0);
  // A program without statements gets neither points nor the bit.
  call([&] { planted = pnt_plant_program(13, empty_, 0); });
  EXPECT_EQ(planted, 1);
  EXPECT_EQ(empty_->categories, 0);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(CategoryPointsTest, CategoriesHaveTheirOwnBitsAndShareTheAddresses) {
  call([&] {
    for (uint16_t category : {13, 14, 15, 16}) pnt_plant_program(category, other_, 2);
  });
  // 13 and 14 are not in numeric order.
  EXPECT_EQ(other_->categories, 0x08 | 0x04 | 0x10 | 0x20);
  for (uint16_t category : {13, 14, 15, 16}) EXPECT_THAT(points_of(other_, category), ElementsAre(0x200, 0x210));
  call([&] { pnt_clear_category(14, other_, false); });
  EXPECT_EQ(other_->categories, 0x08 | 0x10 | 0x20);
  EXPECT_THAT(points_of(other_, 14), IsEmpty());
  EXPECT_THAT(points_of(other_, 13), ElementsAre(0x200, 0x210));
}

TEST_F(CategoryPointsTest, ClearingWithoutProgramEmptiesEveryProgramAndFreesTheLists) {
  call([&] {
    pnt_plant_program(16, inner_, 0);
    pnt_plant_program(16, other_, 0);
    pnt_plant_program(13, inner_, 0);
    // A handled-statement list, as successor planting leaves one.
    auto* list = static_cast<pnt_handled*>(svc_alloc(sizeof(pnt_handled), kKeptPool, 1, 0));
    pnt_handled_list(inner_, 16) = list;
    pnt_clear_category(16, nullptr, false);
  });
  for (prg_node* p : {inner_, other_}) {
    EXPECT_THAT(points_of(p, 16), IsEmpty());
    EXPECT_EQ(pnt_category_planted(p, 16), false);
  }
  EXPECT_EQ(pnt_handled_list(inner_, 16), nullptr);
  EXPECT_THAT(points_of(inner_, 13), ElementsAre(0x100, 0x110, 0x120));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(CategoryPointsTest, ClearingAProgramLeavesItsSiblingsUnlessNested) {
  call([&] {
    pnt_plant_program(15, inner_, 0);
    pnt_plant_program(15, other_, 0);
    pnt_clear_category(15, inner_, false);
  });
  EXPECT_FALSE(pnt_category_planted(inner_, 15));
  EXPECT_TRUE(pnt_category_planted(other_, 15));
  call([&] { pnt_clear_category(15, root_, true); });
  EXPECT_FALSE(pnt_category_planted(other_, 15));
  EXPECT_THAT(points_of(other_, 15), IsEmpty());
}

TEST_F(CategoryPointsTest, Misuses) {
  struct misuse {
    const char* name;
    std::function<void()> work;
    uintptr_t code;
  };
  const misuse misuses[] = {
      {"plant category 12", [&] { pnt_plant_program(12, inner_, 0); }, 26001},
      {"plant category 17", [&] { pnt_plant_program(17, inner_, 0); }, 26001},
      {"plant without program", [&] { pnt_plant_program(13, nullptr, 0); }, 26002},
      {"clear category 10", [&] { pnt_clear_category(10, nullptr, false); }, 26004},
  };
  for (const misuse& m : misuses) {
    front_end::messages.clear();
    EXPECT_EQ(call(m.work), -1) << m.name;
    EXPECT_THAT(internal_errors(), ElementsAre(m.code)) << m.name;
  }
}

}  // namespace
}  // namespace debugengine::testing
