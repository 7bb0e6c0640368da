// OPEN of presentation files and presentation-route print files: the PSCA
// the dispatcher receives, field by field, the checks before it, and what
// a successful OPEN leaves.
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

class SpoolOpenTest : public SpoolTest {};

TEST_F(SpoolOpenTest, PresentationFileOpensWithItsControlArea) {
  ScopedEnv option("PSOUT", "SERVER01");
  ScopedEnv psfile("@ZEV_PSFILE_DSP", "FONT(TABLE1)");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_FILE_IDENTIFIER, "PSOUT", 2);
  file.destination("DSP");
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(calls().size(), 1u);
  Call c = calls()[0];
  EXPECT_TRUE(c.violations.empty()) << c.violations[0];
  EXPECT_EQ(c.entry, 'O');
  EXPECT_EQ(c.psca.file_kind, PSCA_PRESENTATION_FILE);
  EXPECT_EQ(c.psca.open_mode_flags, PSCA_MODE_INPUT | PSCA_MODE_OUTPUT);
  EXPECT_EQ(c.resolved_name, "SERVER01");
  EXPECT_EQ(c.file_identifier, "PSOUT");
  EXPECT_EQ(c.psfile_value, "FONT(TABLE1)");
  EXPECT_EQ(std::string(c.status.destination_type, 3), "DSP");
  EXPECT_EQ(file.block()->state_flags & FCB_OPEN, FCB_OPEN);
  EXPECT_EQ(file.work()->header.last_operation, 'O');
  EXPECT_TRUE(reports().empty());
}

}  // namespace
