// The setup tool's state for the program's life: the file being edited, its
// code page and its open document, the property sheet, the verdicts the
// pages leave for one another, and the Server Info page's own state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/windows/window.h"
#include "platform/profile/profile_document.h"

namespace dbconnsetup {

// The profile document library the tool edits its file with.
namespace profile = platform::profile;

inline constexpr int32_t kCodePageUndecided = -1;
inline constexpr size_t kMaxFilePath = 519;

// The Server Info page's extended options and what it last saw.
struct ServerPageState {
  std::u16string currentServer;  // the server last loaded or typed
  std::u16string extendedFor;    // the server name when the Extended Option dialog opened
  std::u16string concurrency = u"READ_ONLY";
  std::u16string cursorType = u"FORWARD_ONLY";
  std::u16string cursorLibrary = u"USE_DRIVER";
  std::u16string queryTimeout = u"0";
  bool optionsConfirmed = false;
  // The checked button last seen in the access-mode, commit-mode and
  // data-source-kind groups.
  uint32_t lastAccess = 0;
  uint32_t lastCommit = 0;
  uint32_t lastKind = 0;
};

struct ToolState {
  std::u16string filePath;  // empty until the file-name dialog succeeds
  int32_t fileCodePage = kCodePageUndecided;
  std::unique_ptr<profile::ProfileDocument> document;
  platform::ui::WindowHandle sheetWindow = nullptr;
  std::u16string helpFile;
  // The last verdicts of the Server Info and Default Connection Info checks.
  int32_t serverPageValid = 1;
  int32_t defaultPageValid = 1;
  // 0: the Default Connection Info page rebuilds its server list first.
  int32_t defaultListFresh = 1;
  std::u16string appliedDefaultServer;
  uint32_t lastScope = 0;  // the Connection Scope button last seen
  ServerPageState server;
};

}  // namespace dbconnsetup
