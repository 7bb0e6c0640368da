// Font folders of the character tests: copies of installed fonts, some
// renamed with fontTools (font_folder.py), and a configuration that lists
// only the folder, made current for the drawing layer through
// COBPLAT_FONT_CONFIG before it first reads its fonts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace engine_testing {

inline const std::string kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kMinchoFile = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
inline const std::string kGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline const std::string kOcrFile = "/usr/share/fonts/opentype/ocr-b/OCRB.otf";
inline const std::string kMonoFile = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

// Each entry a font file, or "file=family" for a renamed copy.
class FontFolder {
 public:
  explicit FontFolder(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 " FONT_FOLDER_SCRIPT " " + folder_.path().string();
    for (const std::string& f : files) command += " '" + f + "'";
    made_ = std::system(command.c_str()) == 0;
    config_ = std::make_unique<testing_support::ScopedEnv>("COBPLAT_FONT_CONFIG",
                                                           (folder_.path() / "fonts.conf").c_str());
  }
  bool made() const { return made_; }

 private:
  testing_support::TempDir folder_;
  std::unique_ptr<testing_support::ScopedEnv> config_;
  bool made_ = false;
};

}  // namespace engine_testing
