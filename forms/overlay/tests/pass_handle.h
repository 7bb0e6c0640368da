// A plug-in handle with the work areas the GDI pass takes (two kind-2
// areas, one 4,096-byte area for the draw state) and an overlay read into
// its request as the print files read one, for the pass's tests and bench.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/overlay/overlay.h"

namespace pass_handle {

class PassHandle {
 public:
  PassHandle() {
    for (int i = 0; i < 2; ++i) {
      scratch_[i].assign(kWorkAreaSize, 0);
      scratch_nodes_[i].area = scratch_[i].data();
    }
    scratch_nodes_[0].next = &scratch_nodes_[1];
    state_.assign(kStateAreaSize, 0);
    state_node_.area = state_.data();
    handle.areaList2 = &scratch_nodes_[0];
    handle.stateAreaList = &state_node_;
  }
  PassHandle(const PassHandle&) = delete;
  PassHandle& operator=(const PassHandle&) = delete;

  // Sizes the buffer and reads the overlay file: 0 or the reader's result.
  int32_t read_file(const std::string& path) {
    int32_t size = 0;
    if (int32_t r = pcom_fogetreadsize(path.c_str(), &size, nullptr); r != 0) return r;
    buffer_.assign(size_t(size), 0);
    request = {};
    request.dataBuffer = buffer_.data();
    request.bufferSize = size;
    return pcom_foreadd33(1, path.c_str(), buffer_.data(), &request.bufferSize, &request.bytesRead,
                          &request.overlayKind, &request.recordForm, &request.codeType, nullptr);
  }
  OverlayDrawState* draw_state() { return reinterpret_cast<OverlayDrawState*>(state_.data()); }

  OverlayPluginHandle handle{};
  OverlayReadRequest request{};

 private:
  std::vector<uint8_t> scratch_[2], state_, buffer_;
  OverlayWorkArea scratch_nodes_[2]{}, state_node_{};
};

}  // namespace pass_handle
