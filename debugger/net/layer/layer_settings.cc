#include "debugger/net/layer/layer_settings.h"

#include <optional>
#include <string>

#include "platform/os/processes/environment.h"

namespace dbgnet {

namespace {

// A value of the variable made only of decimal digits, when it is no
// larger than `largest`.
std::optional<uint64_t> decimal_setting(const char* name, uint64_t largest) {
  auto text = platform::os::get_environment(name);
  if (!text || text->empty() || text->size() > 255) return std::nullopt;
  uint64_t value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > largest) return std::nullopt;
  }
  return value;
}

}  // namespace

layer_limits read_layer_limits() {
  layer_limits limits{kDefaultChunkSize, kDefaultFrameLimit, kDefaultFrameTimeMs};
  if (auto chunk = decimal_setting("@ZEV_REMOTEDEBUG_BUFFERSIZE", kLargestChunkSize); chunk && *chunk > 0)
    limits.chunk_size = static_cast<uint32_t>(*chunk);
  // A body and its head and trailer must fit a packet's 32-bit capacity.
  if (auto frame = decimal_setting("@ZEV_REMOTEDEBUG_MAXFRAME", UINT32_MAX - 18 - 4000)) limits.frame_limit = *frame;
  if (auto time = decimal_setting("@ZEV_REMOTEDEBUG_FRAMETIME", UINT32_MAX); time && *time > 0)
    limits.frame_time_ms = static_cast<uint32_t>(*time);
  return limits;
}

}  // namespace dbgnet
