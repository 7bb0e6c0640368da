// A file manager session of the utility for one test, in a fresh folder,
// and file blocks described the way the commands describe them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/tools/filetools.h"
#include "testing/temp_dir.h"

namespace filetools_testing {

class FileAccessTest : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(FU0FLENV(&context_, 0), 0); }
  void TearDown() override { EXPECT_EQ(FU0FLENV(&context_, 1), 0); }

  // A zero-filled block for `name` in the test's folder.
  UtilityFileBlock& block(const std::string& name, uint8_t organization, uint32_t max_record, uint32_t min_record = 0) {
    blocks_.push_back(std::make_unique<UtilityFileBlock>());
    UtilityFileBlock& file = *blocks_.back();
    std::string path = folder_.file(name);
    std::strncpy(file.fileName, path.c_str(), sizeof file.fileName - 1);
    file.fileNameLength = static_cast<int16_t>(path.size());
    file.organization = organization;
    file.maxRecordLength = max_record;
    file.minRecordLength = min_record == 0 ? max_record : min_record;
    file.variableRecords = file.minRecordLength != max_record ? 1 : 0;
    file.recordArea = area_;
    return file;
  }
  int32_t open(UtilityFileBlock& file, uint8_t mode, uint8_t access = kAccessForward) {
    file.openMode = mode;
    file.accessMode = access;
    return FU0FLOPN(&context_, &file);
  }
  int32_t write(UtilityFileBlock& file, const std::string& record) {
    std::memcpy(area_, record.data(), record.size());
    file.recordLength = static_cast<uint32_t>(record.size());
    return FU0FLWTE(&context_, &file);
  }
  int32_t rewrite(UtilityFileBlock& file, const std::string& record) {
    std::memcpy(area_, record.data(), record.size());
    file.recordLength = static_cast<uint32_t>(record.size());
    return FU0FLRWT(&context_, &file);
  }
  // The record read, or "!<error number>" when the READ failed. The area
  // holds the key of a keyed READ.
  std::string read(UtilityFileBlock& file) {
    if (FU0FLRED(&context_, &file) != 0) return "!" + std::to_string(file.errorNumber);
    return std::string(area_, file.recordLength);
  }
  // Every record up to the end (or the first failure, shown as above).
  std::vector<std::string> read_all(UtilityFileBlock& file) {
    std::vector<std::string> records;
    for (int i = 0; i < 1000; ++i) {
      records.push_back(read(file));
      if (records.back()[0] == '!') break;
    }
    return records;
  }
  void put_key(const std::string& key) { std::memcpy(area_, key.data(), key.size()); }

  testing_support::TempDir folder_;
  UtilityContext context_{};
  std::vector<std::unique_ptr<UtilityFileBlock>> blocks_;
  char area_[4096] = {};
};

}  // namespace filetools_testing
