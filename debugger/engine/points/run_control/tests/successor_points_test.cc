// The points planted at the statements that can follow a stop: the scope
// that holds it (from its first statement, up to a scope break) and the
// statements where execution goes on, once per scope.
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/tests/run_control_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// INNER: statement 20 (0x100), a scope break (kind 473), then paragraph
// PARA-B with 22 (0x110) and 23 (0x120).
class SuccessorPointsTest : public FrameTest {
 protected:
  SuccessorPointsTest() {
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}};
    qdi::Unit unit;
    unit.programs = {cu, nested_program(2, "INNER"), nested_program(3, "OTHER")};
    unit.sections.push_back({1,
                             {qdi::start(1), qdi::statement(301, 10), qdi::start(2), statement_at(301, 20, 0x100),
                              qdi::statement(473, 21), statement_at(301, 22, 0x110), statement_at(301, 23, 0x120),
                              qdi::end(2), qdi::start(3), statement_at(301, 30, 0x200), statement_at(301, 31, 0x210),
                              qdi::end(3), qdi::end(1)}});
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
    unit.sections.push_back(program_section(4, 2, {qdi::label("PARA-B", 6, 0)}));
    adopt_unit(unit);
  }
  // Plants category 16 from the statement at `offset` of the program.
  int plant_from(prg_node* program, uint32_t offset) {
    int planted = -1;
    call([&] {
      stmt_pos at{};
      at.program = program;
      at.code_section = 1;
      at.code_offset = offset;
      planted = pnt_plant_successors(16, &at, false, 0);
    });
    return planted;
  }
};

TEST_F(SuccessorPointsTest, TheStopsScopeIsPlantedOnceAndNotWhatLiesBeforeItsBreak) {
  EXPECT_EQ(plant_from(inner_, 0x110), 1);
  EXPECT_THAT(planted_offsets(inner_, 16), ElementsAre(0x110, 0x120));
  EXPECT_TRUE(pnt_category_planted(inner_, 16));
  const pnt_handled* list = pnt_handled_list(inner_, 16);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->all_planted, 0);
  // From the same scope again: nothing more.
  EXPECT_EQ(plant_from(inner_, 0x120), 1);
  EXPECT_EQ(pnt_handled_list(inner_, 16)->last, 0);
  EXPECT_THAT(planted_offsets(inner_, 16), ElementsAre(0x110, 0x120));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
