// The setup tool's state for the program's life: the file being edited, its
// code page and its open document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "setup/dbconnsetup/profile/profile_document.h"

namespace dbconnsetup {

inline constexpr int32_t kCodePageUndecided = -1;
inline constexpr size_t kMaxFilePath = 519;

struct ToolState {
  std::u16string filePath;  // empty until the file-name dialog succeeds
  int32_t fileCodePage = kCodePageUndecided;
  std::unique_ptr<ProfileDocument> document;
};

}  // namespace dbconnsetup
