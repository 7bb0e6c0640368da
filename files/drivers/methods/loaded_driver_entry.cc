// The main entry of a driver over a loaded access method, and the texts
// such an access method gives for the error codes of OPEN and CLOSE.

#include <cstring>

#include "files/drivers/methods/loaded_drivers.h"

namespace recdrivers {

// Sorts each call on a driver over a loaded access method and turns that method's codes into file
// results. code_or_file holds either a request number or the address of a FileControlBlock, so the
// codes answered here are taken out first, then the addresses, and the rest goes to
// dispatch_request. The failure and CLOSE helpers both take their result from method_error_text,
// which fills file->detail_text on the way.
int32_t loaded_main_entry(const NativeDriver& driver, AccessMethodEntry access_method, PROGRAM_CONTROL_AREA* area,
                          intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list, bool serves_unlock) {
  constexpr int32_t kRequestNotServed = 550;
  if (code_or_file == DRIVER_UNLOCK && !serves_unlock) return 0;
  bool reels = driver.close_reel != nullptr;
  if (code_or_file == 0 || (code_or_file == DRIVER_CLOSE_UNIT && !reels) || code_or_file == DRIVER_NOT_USED ||
      code_or_file == 6) {
    frame_through(area, 0, access_method).end_run_unit(1, kRequestNotServed);
  }
  if (!is_driver_request(code_or_file)) {
    return not_allowed(frame_through(area, 0, access_method), reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  int32_t answer = dispatch_request(driver, frame_through(area, code, access_method), code, list);
  // Only the last entry can turn a 0 into -1: with two files of which just the first has
  // kRequestFailed, the answer stays 0.
  if (answer != 0 || list == nullptr || list->count == 0) return answer;
  return (list->files[list->count - 1]->request_flags & kRequestFailed) != 0 ? -1 : 0;
}

int16_t method_error_text(const LayerCaller& layer, FileControlBlock* file, ACB*, int32_t code) {
  // Blanked first, so that a short text leaves no tail of an earlier one.
  std::memset(file->detail_text, ' ', kDetailLength);
  return static_cast<int16_t>(layer.request(AM_ACB_ERROR_TEXT, file->detail_text, code));
}

void fail_with_method_text(const LayerCaller& layer, FileControlBlock* file, int32_t code, uint8_t flags) {
  int16_t result = method_error_text(layer, file, nullptr, code);
  fail(file, result, nullptr, static_cast<uint8_t>(flags | (result == 0 ? kPrimeOpen : 0)));
}

void map_method_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t feedback = layer.acb_result(paths[i]);
    // Closes that left 0, 5 and 7 report 5; the 7 is not read.
    if (feedback == 0) continue;
    fail(file, method_error_text(layer, file, paths[i], feedback), nullptr);
    return;
  }
}

}  // namespace recdrivers
