#include "print/files/presdispatch/tests/printapi_recording.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace printapi_recording {
namespace {

struct Recording {
  std::mutex lock;
  std::vector<EngineCall> calls;
  std::map<std::string, std::deque<EngineAnswer>> answers;
  uint16_t current_line = 0;
};

Recording& recording() {
  static Recording r;
  return r;
}

int32_t answer_call(const char* entry, ZELP_CONTROL_RECORD* control, EngineCall call, int32_t otherwise = 0) {
  Recording& r = recording();
  std::lock_guard<std::mutex> hold(r.lock);
  call.entry = entry;
  call.control = *control;
  r.calls.push_back(std::move(call));
  EngineAnswer answer;
  answer.result = otherwise;
  auto& queue = r.answers[entry];
  if (!queue.empty()) {
    answer = queue.front();
    queue.pop_front();
  }
  std::memcpy(control->status, (answer.status + "  ").data(), 2);
  control->current_line = answer.current_line != 0 ? answer.current_line : r.current_line;
  if (!answer.item.empty()) std::memcpy(control->item, (answer.item + "    ").data(), 4);
  return answer.result;
}

}  // namespace
}  // namespace printapi_recording

using namespace printapi_recording;

PRINTAPI_RECORDING_API intptr_t ZelpOpen(ZELP_OPEN_BLOCK* block, ZELP_CONTROL_RECORD* control, const char* name, void*) {
  EngineCall call{};
  call.open_block = *block;
  call.resolved_name = name != nullptr ? name : "(null)";
  return answer_call("ZelpOpen", control, call, 7);
}

PRINTAPI_RECORDING_API int32_t ZelpClose(intptr_t, ZELP_CONTROL_RECORD* control) {
  return answer_call("ZelpClose", control, EngineCall{});
}

PRINTAPI_RECORDING_API int32_t ZelpRead(intptr_t, ZELP_CONTROL_RECORD* control, void*) {
  return answer_call("ZelpRead", control, EngineCall{});
}

PRINTAPI_RECORDING_API int32_t ZelpWrite(intptr_t, ZELP_CONTROL_RECORD* control, void* data) {
  EngineCall call{};
  call.data.assign(static_cast<const char*>(data), control->data_length);
  return answer_call("ZelpWrite", control, call);
}

PRINTAPI_RECORDING_API int32_t ZelpLWrite(intptr_t, ZELP_CONTROL_RECORD* control, void* data) {
  EngineCall call{};
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Plain data carries its stream's length in its first two bytes.
  size_t length = control->data_length != 0 ? control->data_length : 2u + (bytes[0] | bytes[1] << 8);
  call.data.assign(reinterpret_cast<const char*>(bytes), length);
  return answer_call("ZelpLWrite", control, call);
}

PRINTAPI_RECORDING_API int32_t ZelpPgctl(intptr_t, ZELP_CONTROL_RECORD* control, void* block) {
  EngineCall call{};
  call.data.assign(static_cast<const char*>(block), sizeof(ZELP_PAGE_CONTROL_BLOCK));
  const uint8_t* table = static_cast<ZELP_PAGE_CONTROL_BLOCK*>(block)->line_table;
  if (table != nullptr) call.line_table.assign(reinterpret_cast<const char*>(table), table[0] + 1u);
  return answer_call("ZelpPgctl", control, call);
}

PRINTAPI_RECORDING_API int32_t ZelpChgovl(intptr_t, ZELP_CONTROL_RECORD* control, void* list) {
  EngineCall call{};
  call.data.assign(static_cast<const char*>(list), sizeof(ZELP_OVERLAY_LIST));
  return answer_call("ZelpChgovl", control, call);
}

void printapi_recording_reset() {
  Recording& r = recording();
  std::lock_guard<std::mutex> hold(r.lock);
  r.calls.clear();
  r.answers.clear();
  r.current_line = 0;
}

void printapi_recording_script(const char* entry, const EngineAnswer& answer) {
  Recording& r = recording();
  std::lock_guard<std::mutex> hold(r.lock);
  r.answers[entry].push_back(answer);
}

void printapi_recording_current_line(uint16_t line) {
  Recording& r = recording();
  std::lock_guard<std::mutex> hold(r.lock);
  r.current_line = line;
}

void printapi_recording_calls(std::vector<EngineCall>* calls) {
  Recording& r = recording();
  std::lock_guard<std::mutex> hold(r.lock);
  *calls = r.calls;
}
