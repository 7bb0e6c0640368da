// The progress window of aclsetup: a small dialog whose set-up counts the
// objects of the walk and whose Cancel command (the button is never shown)
// runs the walk that changes them. The helper paints it before each object,
// which moves the bar without a message loop.
#pragma once

#include <cstdint>

#include "setup/aclhelper/aclhelper.h"

struct WalkPlan {
  bool folders = false;
  FolderRules rules{};
  FolderRequest folder{};
  KeyRequest key{};
  uint32_t count = 0;
  uint32_t processed = 0;
};

// Runs both passes; the window is gone when this returns.
void run_progress_window(WalkPlan& plan);
