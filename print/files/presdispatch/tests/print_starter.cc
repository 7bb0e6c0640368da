// The print starter: a program named printstarter that exports "joblstl".
// In its process every presentation file goes to the print job object that
// the print job library gives, played through the real driver and
// presdispatch.
#include "print/files/presdispatch/tests/destination_fixture.h"

// What the print starter exports for the dispatcher's probe.
extern "C" __attribute__((visibility("default"), used)) int joblstl(void) { return 0; }

namespace {

using namespace destination_testing;
using namespace spool_testing;
using recdrivers_testing::reports;

class PrintStarterTest : public PlayedTest {};

TEST_F(PrintStarterTest, EveryPresentationFileGoesToTheJobObject) {
  StandIn job("", "printjobbridge");
  SpoolFile first(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A,QOLN", 2);
  SpoolFile second(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "B", 2);
  first.destination("APL");
  second.destination("XYZ");
  ASSERT_EQ(open({&first, &second}), 0);
  EXPECT_EQ(first.work()->extension.destination_state, 6);
  EXPECT_EQ(second.work()->extension.destination_state, 6);
  ASSERT_EQ(close({&second}), 0);
  const std::string partner(8, ' ');
  EXPECT_EQ(job.journal(), "printjob_object\nprintjob OPEN A \nprintjob OPEN B \nprintjob CLOS  \n");
}

TEST_F(PrintStarterTest, DetailCodeOfTheJobFailsTheOperation) {
  StandIn job("", "printjobbridge");
  job.script("printjob", "rc=0 detail=9001");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A", 2);
  file.destination("XYZ");
  open({&file});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].detail, "ERRCD=9001");
}

TEST_F(PrintStarterTest, UnicodeProgramsAreRefused) {
  StandIn job("", "printjobbridge");
  area_.code_set = CODE_SET_UNICODE;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A", 2);
  file.destination("XYZ");
  open({&file});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 107);
  EXPECT_EQ(reports()[0].detail, "UNSUPPORT ");
  EXPECT_EQ(job.journal(), "printjob_object\n") << "the job object never saw the file";
}

TEST_F(PrintStarterTest, NoJobObjectLeavesTheOtherDestinations) {
  StandIn job("", "printjobbridge");
  StandIn qoln("destinations", "qolndriver");
  job.script("printjob_object", "none=1");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "A", 2);
  file.destination("APL");
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.work()->extension.destination_state, 9);
}

}  // namespace
