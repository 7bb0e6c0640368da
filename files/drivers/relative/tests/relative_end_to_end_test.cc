// Relative files end to end: a compiled program's statements through
// QTR5FINT, the driver's main entry and its slots, the access-method layer
// and the file manager, with the FILE STATUS, the RELATIVE KEY and the
// record after each statement compared with what GnuCOBOL gives for the
// same script (cobc/relative_script.cbl; cobc/generate.sh lists the
// intended differences).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/drivers/relative/tests/relative_driver_test.h"
#include "files/drivers/relative/tests/relative_script.h"
#include "files/drivers/tests/reference_lines.h"

namespace relative_testing {
namespace {

class RelativeEndToEndTest : public RelativeDriverTest {};

TEST_F(RelativeEndToEndTest, TheScriptGivesGnuCobolsStatusesKeysAndRecords) {
  RelativeProgram program(&area_, relative_script_files([&](const std::string& name) { return spec(name); }));
  EXPECT_EQ(play_relative_script(program), recdrivers_testing::reference_lines(RELATIVE_SCRIPT_LINES));
}

}  // namespace
}  // namespace relative_testing
