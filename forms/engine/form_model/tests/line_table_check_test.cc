// A medium whose line table has a first line or a cycle of no height
// cannot be used by the line arithmetic of the data writes.
#include <gtest/gtest.h>

#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/tests/fresh_medium.h"

namespace form_model_testing {
namespace {

using formengine::form_model::usable_line_table;

TEST(LineTableCheck, EmptyFirstLineOrCycleIsRefused) {
  FormBuilder b;
  b.lines(3, 10);
  FreshMedium m;
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  int32_t* lines = m.table->line_table;
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(usable_line_table(m.table));
  lines[0] = static_cast<int32_t>(0x80000000u);  // a marked line of no height
  EXPECT_FALSE(usable_line_table(m.table));
  lines[0] = 1200;
  lines[1] = lines[2] = 0;
  EXPECT_TRUE(usable_line_table(m.table)) << "later lines of no height leave a cycle";
  lines[0] = 0;
  EXPECT_FALSE(usable_line_table(m.table));
  m.table->constants->lines = 0;
  EXPECT_TRUE(usable_line_table(m.table)) << "no lines, no table";
}

}  // namespace
}  // namespace form_model_testing
