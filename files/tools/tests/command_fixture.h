// Runs utility commands over argument vectors in a fresh folder and looks
// at what they show and at the files they leave: files made and read back
// through the utility's own file access.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/tools/filetools.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace filetools_testing {

using Records = std::vector<std::string>;
using Command = int32_t (*)(int32_t, char**);

struct Outcome {
  int32_t result;
  std::string console;
  std::string boxes;
};

// How a test file is laid out: organization, lengths, and for an indexed
// file its key definitions.
struct Layout {
  uint8_t organization;
  uint32_t max_record;
  uint32_t min_record = 0;  // 0 with max_record: fixed format
  std::vector<UtilityKeyDefinition> keys = {};
};

inline const Layout kVariable{kFileRecordSequential, 100, 1};
// A 4-byte prime key, a 3-byte alternate key with duplicates.
inline const Layout kKeyed{kFileIndexed, 9, 0, {{0, 4, 0}, {4, 3, kKeyDuplicates}}};

class CommandTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return folder_.file(name); }

  Outcome run(Command command, std::vector<std::string> texts) {
    std::vector<char*> arguments;
    for (std::string& text : texts) arguments.push_back(text.data());
    std::remove(box_file_.c_str());
    testing::internal::CaptureStderr();
    int32_t result = command(static_cast<int32_t>(arguments.size()), arguments.data());
    std::string console = testing::internal::GetCapturedStderr();
    return {result, console, testing_support::read_file(box_file_)};
  }

  // A session of the test's own, and a block for `name` laid out so.
  struct Session {
    UtilityContext context{};
    UtilityFileBlock file{};
    char area[70000] = {};
    Session(const std::string& name, const Layout& layout) {
      EXPECT_EQ(FU0FLENV(&context, 0), 0);
      std::strncpy(file.fileName, name.c_str(), sizeof file.fileName - 1);
      file.fileNameLength = static_cast<int16_t>(name.size());
      file.organization = layout.organization;
      file.maxRecordLength = layout.max_record;
      file.minRecordLength = layout.min_record;
      file.variableRecords = layout.min_record != 0 ? 1 : 0;
      file.recordArea = area;
      context.keyDefinitionCount = static_cast<int32_t>(layout.keys.size());
      for (size_t i = 0; i < layout.keys.size(); ++i) context.keyDefinitions[i] = layout.keys[i];
    }
    ~Session() { EXPECT_EQ(FU0FLENV(&context, 1), 0); }
  };

  void make(const std::string& name, const Layout& layout, const Records& records) {
    Session session(path(name), layout);
    session.file.openMode = kOpenOutput;
    session.file.accessMode = layout.organization == kFileIndexed ? kAccessKeyed : kAccessForward;
    ASSERT_EQ(FU0FLOPN(&session.context, &session.file), 0) << std::hex << session.file.errorNumber;
    for (const std::string& record : records) {
      std::memcpy(session.area, record.data(), record.size());
      session.file.recordLength = static_cast<uint32_t>(record.size());
      ASSERT_EQ(FU0FLWTE(&session.context, &session.file), 0) << session.file.errorNumber;
    }
    ASSERT_EQ(FU0FLCLS(&session.context, &session.file), 0);
  }

  // Every record in sequence (by key `key` of an indexed file), or
  // "!<error>" where a step failed.
  Records records(const std::string& name, const Layout& layout, uint8_t key = 0) {
    Session session(path(name), layout);
    UtilityFileBlock& file = session.file;
    if (layout.organization == kFileIndexed && FU0GETIX(&session.context, &file) != 0) {
      return {"!header " + std::to_string(file.errorNumber)};
    }
    file.openMode = kOpenInput;
    if (FU0FLOPN(&session.context, &file) != 0) return {"!open " + std::to_string(file.errorNumber)};
    if (key != 0) {
      file.keyOfReference = key;
      file.startCondition = kStartFirst;
      file.accessMode = kAccessKeyed;
      EXPECT_EQ(FU0FLSTR(&session.context, &file), 0);
      file.accessMode = kAccessForward;
    }
    Records found;
    while (FU0FLRED(&session.context, &file) == 0) found.emplace_back(session.area, file.recordLength);
    if (file.errorNumber != 259) found.push_back("!" + std::to_string(file.errorNumber));
    EXPECT_EQ(FU0FLCLS(&session.context, &file), 0);
    return found;
  }

  // The names in the test's folder, leftovers of a run included.
  std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      std::string name = entry.path().filename().string();
      if (name != "boxes.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempDir folder_;
  std::string box_file_ = folder_.path().string() + "/boxes.txt";
  testing_support::ScopedEnv box_setting_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  testing_support::ScopedEnv language_{"LANG", "C"};
};

}  // namespace filetools_testing
