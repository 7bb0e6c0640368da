// A recording device family for tests: it keeps the name and arguments of
// every routine the engine runs, answers a device work area at open, and
// fails or defers an error for routines the test names.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/session/session_block.h"

namespace engine_testing {

class RecordingDevice : public formengine::DeviceFamily {
 public:
  struct Call {
    std::string routine;
    int32_t value;
    std::string data;
  };

  int32_t run(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void*, formengine::DeviceRoutine called,
              const formengine::DeviceArgs& args) override {
    const char* routine = formengine::routine_name(called);
    const auto* bytes = static_cast<const char*>(args.data);
    calls.push_back({routine, args.value, bytes != nullptr ? std::string(bytes, args.length) : std::string()});
    if (auto it = deferred.find(routine); it != deferred.end() && ditbl->device.deferred_code == 0) {
      ditbl->device.deferred_code = it->second;
      ditbl->device.deferred_value = 7;
    }
    if (auto it = failing.find(routine); it != failing.end()) {
      formengine::set_error(ctx, it->second, routine);
      return -1;
    }
    if (args.opened != nullptr) *args.opened = work_area;
    return 0;
  }

  std::vector<std::string> routines() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.routine);
    return names;
  }

  std::vector<Call> calls;
  std::map<std::string, uint32_t> failing;   // routine -> error code
  std::map<std::string, uint32_t> deferred;  // routine -> deferred error code
  char work_area[16] = {};
};

}  // namespace engine_testing
