// The dump print command end to end: files of the four organizations
// printed through the print dialog's printer into the spool folder, the
// documents read back with pdftotext and pdfinfo, and the messages shown.
#include <gtest/gtest.h>

#include "files/tools/window/tests/printing_print_fixture.h"

namespace {

using filetools_testing::Layout;
using printing_testing::cancel_at;
using printing_testing::occurrences;
using printing_testing::Printed;
using printing_testing::range;

class PrintingCommand : public printing_testing::PrintingTest {};

const Layout kSequentialFile{kFileRecordSequential, 100, 1};

TEST_F(PrintingCommand, WholeSequentialFileWithPageHeaderAndDumpLines) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, {"first record", std::string(40, 'x'), "third"});
  Printed printed = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(printed.result, 0) << printed.boxes;
  ASSERT_EQ(printed.pdfs.size(), 1u) << printed.boxes;
  std::printf("%s\n--\n%s\n", printed.text.c_str(), printed.boxes.c_str());
}

}  // namespace
