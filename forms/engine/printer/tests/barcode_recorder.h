// A bar code library that records what the printer device hands it: every
// call with its entry, rectangle, type or kind, data and option record
// bytes, and answers as scripted (a failing entry with its error, the
// sizes, the supported types). Built under the module names of edition 5,
// so that a session of that edition binds it as modules 20 and 21.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"

namespace engine_testing {

struct RecordedBarCall {
  std::string entry;
  BarCodeRect rect{};         // as handed in
  uint32_t type = 0;          // the type, kind or FIM kind
  std::string data;
  std::vector<uint8_t> options;  // the option record's bytes
  bool memory_dc = false;     // drawn on a context other than the device's
};

struct BarRecorderState {
  std::vector<RecordedBarCall> calls;
  std::map<std::string, uint16_t> failing;  // entry -> error (the entry answers 0)
  std::map<std::string, uint16_t> failing_on_device;  // the same, only on the device's context
  uint32_t types = 0xFFFFFFFF;
  uint32_t kinds_2d = 7;
  int32_t length = 300;                     // FGetBarCodeSize2(Ex)
  int32_t size[2] = {120, 80};              // the other size entries
  int32_t grow = 0;                         // the rectangle written back grows by this on each side
  void* device_dc = nullptr;
  void reset() { *this = BarRecorderState{}; }
  // The calls of one entry.
  std::vector<RecordedBarCall> of(const std::string& entry) const {
    std::vector<RecordedBarCall> out;
    for (const auto& c : calls)
      if (c.entry == entry) out.push_back(c);
    return out;
  }
};

}  // namespace engine_testing

// The recording library's state: the calls it was handed and its scripted answers.
extern "C" engine_testing::BarRecorderState* bar_recorder_state();
