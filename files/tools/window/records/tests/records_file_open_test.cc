// The open of a record window's file: the block described from the
// arguments or the indexed header, the record buffer, and the refusals
// that keep a damaged or oversized description from being used.
#include <gtest/gtest.h>

#include <fstream>

#include "files/tools/tests/command_fixture.h"
#include "files/tools/window/records/record_file_open.h"

namespace {

using filetools_testing::CommandTest;
using filetools_testing::Layout;
using filetools_testing::Records;

class RecordsFileOpenTest : public CommandTest {
 protected:
  struct Opened {
    int32_t result;
    UtilityFileBlock file;
    std::string boxes;
  };
  // Opens `name` as the record window would with the arguments' organization
  // and lengths, closes it again when it opened.
  Opened open_as_window(const std::string& name, uint8_t organization, uint8_t format, int32_t length) {
    std::string full = path(name);
    UtilityContext context{};
    context.messageBoxFlag = 1;
    context.inputFileName = full.c_str();
    context.inputOrganization = organization;
    context.inputRecordFormat = format;
    context.inputRecordLength = length;
    EXPECT_EQ(FU0FLENV(&context, 0), 0);
    Opened opened{};
    std::remove(box_file_.c_str());
    uint8_t* buffer = nullptr;
    opened.result = filetoolwin::open_record_file(&context, &opened.file, filetoolwin::kRecordBrowseOpen, &buffer);
    if (opened.result == 0) {
      EXPECT_NE(buffer, nullptr);
      EXPECT_EQ(opened.file.recordArea, buffer);
      EXPECT_EQ(filetoolwin::close_record_file(&context, &opened.file, &buffer), 0);
      EXPECT_EQ(buffer, nullptr);
    } else {
      EXPECT_EQ(buffer, nullptr);
    }
    EXPECT_EQ(FU0FLENV(&context, 1), 0);
    opened.boxes = testing_support::read_file(box_file_);
    return opened;
  }
  void patch(const std::string& name, long offset, std::initializer_list<uint8_t> bytes) {
    std::fstream file(path(name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    for (uint8_t byte : bytes) file.put(static_cast<char>(byte));
  }
};

const Layout kSequential{kFileRecordSequential, 80, 1};
const Layout kKeyedFile{kFileIndexed, 20, 0, {{0, 4, 0}, {4, 3, kKeyDuplicates}}};

TEST_F(RecordsFileOpenTest, DescribesEachOrganizationAndIndexedFilesFromTheirHeader) {
  make("seq.dat", kSequential, {"ABC"});
  make("rel.dat", Layout{kFileRelative, 30}, {std::string(30, 'r')});
  make("idx.dat", kKeyedFile, {"0001AAA" + std::string(13, '.')});
  Opened sequential = open_as_window("seq.dat", kOrganizationRecordSequential, 2, 80);
  EXPECT_EQ(sequential.result, 0) << sequential.boxes;
  EXPECT_EQ(sequential.file.organization, kFileRecordSequential);
  EXPECT_EQ(sequential.file.variableRecords, 1);
  EXPECT_EQ(sequential.file.maxRecordLength, 80u);
  Opened relative = open_as_window("rel.dat", kOrganizationRelative, 1, 30);
  EXPECT_EQ(relative.result, 0) << relative.boxes;
  EXPECT_EQ(relative.file.variableRecords, 0);
  // The arguments' length and format do not matter for an indexed file.
  Opened indexed = open_as_window("idx.dat", kOrganizationIndexed, 2, 5000);
  EXPECT_EQ(indexed.result, 0) << indexed.boxes;
  EXPECT_EQ(indexed.file.maxRecordLength, 20u);
  EXPECT_EQ(indexed.file.variableRecords, 0);
  EXPECT_EQ(indexed.file.keyPartCount, 2u);
}

TEST_F(RecordsFileOpenTest, RefusesLengthsOutsideTheUtilitysRangeAndDamagedKeyDescriptions) {
  make("seq.dat", kSequential, {"ABC"});
  make("idx.dat", kKeyedFile, {"0001AAA" + std::string(13, '.')});
  std::string sequential_bytes = testing_support::read_file(path("seq.dat"));
  for (int32_t length : {0, -1, 32761, 70000}) {
    Opened opened = open_as_window("seq.dat", kOrganizationRecordSequential, 2, length);
    EXPECT_EQ(opened.result, -1) << length;
    EXPECT_NE(opened.boxes.find("Not correct: maximum record length (1 to 32760)"), std::string::npos)
        << opened.boxes;
  }
  EXPECT_EQ(testing_support::read_file(path("seq.dat")), sequential_bytes);

  // The header's maximum record length (bytes 18-19, big-endian) beyond
  // the utility's range.
  std::string indexed_bytes = testing_support::read_file(path("idx.dat"));
  patch("idx.dat", 18, {0x9C, 0x40});  // 40,000
  Opened too_long = open_as_window("idx.dat", kOrganizationIndexed, 0, 0);
  EXPECT_EQ(too_long.result, -1);
  EXPECT_NE(too_long.boxes.find("Not correct: maximum record length (1 to 32760)"), std::string::npos)
      << too_long.boxes;
  // A maximum shorter than the keys: a key part would lie beyond the
  // record buffer.
  patch("idx.dat", 16, {0x00, 0x05, 0x00, 0x05});
  Opened short_record = open_as_window("idx.dat", kOrganizationIndexed, 0, 0);
  EXPECT_EQ(short_record.result, -1);
  EXPECT_NE(short_record.boxes.find("key information of the indexed file is damaged"), std::string::npos)
      << short_record.boxes;
  patch("idx.dat", 16, {0x00, 0x14, 0x00, 0x14});
  EXPECT_EQ(testing_support::read_file(path("idx.dat")), indexed_bytes);
}

}  // namespace
