// The two families of output devices a session drives: the stream devices
// (device kind 4: line printer, PDF, XML, SIA and XLSX streams) and the
// Windows printer device (kinds 1 to 3). Each family answers the engine's
// device routines (`DeviceRoutine`) in a switch that names every routine,
// those it does nothing for too; a session without a device of a kind has
// the quiet family, which succeeds without output.
#pragma once

#include <cstdint>

#include "forms/engine/devices/device_routine.h"
#include "forms/engine/result/error_context.h"

namespace formengine {

struct Ditbl;

// What one device routine gets besides the error context, DITBL and the
// device's own work area: a value, a name and the bytes of a record.
struct DeviceArgs {
  int32_t value = 0;
  const char* name = nullptr;
  const void* data = nullptr;
  uint32_t length = 0;
  void* out = nullptr;     // an answer the routine fills (a paper size, a read request)
  void** opened = nullptr; // an open: the device work area it makes
  bool work_copy = false;  // a media fetch: the file is a work copy the device deletes when done
};

class DeviceFamily {
 public:
  virtual ~DeviceFamily() = default;
  // Runs the routine: 0 or its own result, below 0 on failure with the
  // error code set in the context.
  virtual int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) = 0;
};

// The answer of an open routine: the device work area it made (null: the
// open failed) handed out, 0 or -1.
inline int32_t answer_open(void* made, const DeviceArgs& args) {
  if (args.opened != nullptr) *args.opened = made;
  return made != nullptr ? 0 : -1;
}

// The family that does nothing: every routine succeeds with 0, an open
// with a work area of its own. It answers for a device whose table names
// no family, and the printer and PDF families hand it the routines they
// have no work for.
DeviceFamily& quiet_family();

}  // namespace formengine
