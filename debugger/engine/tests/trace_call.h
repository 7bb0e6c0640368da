// One DBQ_DTR call with a place for each of its outputs.
#pragma once

#include <cstdint>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debugengine.h"

namespace debugengine::testing {

// Outputs start at zero or null, so a field that still holds that after one run was left alone or
// given that value.
struct trace_call {
  ERR* err = nullptr;
  uint16_t id = 0, state = 0;
  uint32_t thread = 0, generation = 0;
  program_name_record* program = nullptr;
  caller_name_list *dnm = nullptr, *onm = nullptr;
  uint32_t* dat = nullptr;
  void* data = nullptr;
  DTS* dts = nullptr;

  // Nothing is reset here: a second run on the same object starts from what the first left.
  int16_t run(dbq_session* session, const void* block, uint16_t format) {
    return DBQ_DTR(session, block, &err, format, &id, &thread, &program, &generation, &dnm, &onm, &dat, &data,
                   &state, &dts);
  }
};

}  // namespace debugengine::testing
