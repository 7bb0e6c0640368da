// Runs the argument parser over a vector of texts and catches what it
// shows: standard error (console mode) and the message boxes' file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tools/filetools.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace filetools_testing {

struct ParseOutcome {
  int32_t result = 0;
  std::string console;
  std::string boxes;
};

class ArgumentParsing : public ::testing::Test {
 protected:
  // The texts stay alive in `held_` while the test looks at the context,
  // whose name fields point into them.
  ParseOutcome parse(const std::vector<std::string>& texts, UtilityContext& context) {
    held_.push_back(texts);
    std::vector<std::string>& kept = held_.back();
    std::vector<char*> arguments;
    for (std::string& text : kept) arguments.push_back(text.data());
    std::remove(box_file_.c_str());
    ParseOutcome outcome;
    testing::internal::CaptureStderr();
    outcome.result = FU0GETAR(&context, static_cast<int32_t>(arguments.size()), arguments.data());
    outcome.console = testing::internal::GetCapturedStderr();
    outcome.boxes = testing_support::read_file(box_file_);
    return outcome;
  }

  testing_support::TempDir folder_;
  std::string box_file_ = folder_.path().string() + "/boxes.txt";
  testing_support::ScopedEnv box_setting_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  testing_support::ScopedEnv language_{"LANG", "C"};
  std::vector<std::vector<std::string>> held_;
};

}  // namespace filetools_testing
