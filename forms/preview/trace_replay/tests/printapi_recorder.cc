#include "forms/preview/trace_replay/tests/printapi_recorder.h"

#include <cstring>
#include <map>

#include "forms/engine/print_api_records.h"

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using printapi_recorder::RecordedCall;

std::vector<RecordedCall> calls;
std::map<std::string, std::string> failures;  // entry -> status of its next call
constexpr int32_t kHandle = 7;

RecordedCall called(const char* entry, intptr_t handle) {
  RecordedCall call;
  call.entry = entry;
  call.handle = handle;
  return call;
}

std::string stored(const forms::ZelpCtlRec& control) {
  std::string bytes(forms::kStoredControlRecordSize, '\0');
  forms::to_stored(control, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// Records the call; its result: the scripted failure (-1 with its status) or
// success ("00").
int32_t answer(RecordedCall call, forms::ZelpCtlRec* control, int32_t success) {
  if (control != nullptr) call.control = stored(*control);
  std::string entry = call.entry;
  calls.push_back(std::move(call));
  auto failure = failures.find(entry);
  const char* status = failure != failures.end() ? failure->second.c_str() : "00";
  if (control != nullptr) std::memcpy(control->head + forms::kControlStatusOffset, status, 2);
  if (failure == failures.end()) return success;
  failures.erase(failure);
  return -1;
}

int32_t data_call(const char* entry, intptr_t handle, forms::ZelpCtlRec* control, void* data) {
  RecordedCall call = called(entry, handle);
  uint32_t length = 0;
  std::memcpy(&length, control->head + 92, sizeof length);
  call.data.assign(static_cast<const char*>(data), length);
  auto* extended = reinterpret_cast<forms::ZelpCtlRecEx*>(control);
  call.extension_set = control->extension == extended->extension;
  return answer(std::move(call), control, 0);
}

}  // namespace

RECORDER_EXPORT std::vector<RecordedCall>* printapi_recorder_calls() { return &calls; }
RECORDER_EXPORT void printapi_recorder_fail(const char* entry, const char* status) { failures[entry] = status; }

RECORDER_EXPORT intptr_t ZelpOpen(forms::ZelpOpenBlk* open, forms::ZelpCtlRec* control, const char* printer_info,
                                 const void* printer_table) {
  RecordedCall call = called("ZelpOpen", 0);
  call.block.assign(forms::kStoredOpenBlockSize, '\0');
  forms::to_stored(*open, reinterpret_cast<uint8_t*>(call.block.data()));
  if (open->owner_window != nullptr) call.block += "+window";
  call.printer_info = printer_info;
  if (printer_table != nullptr) call.data = static_cast<const char*>(printer_table);
  if (open->control_table != nullptr) {
    const char* table = static_cast<const char*>(open->control_table);
    call.control_table.assign(table, 16);
    call.control_table += table[forms::kControlTableSize - 1];
  }
  return answer(std::move(call), control, kHandle);
}

RECORDER_EXPORT int32_t ZelpRead(intptr_t handle, forms::ZelpCtlRec* control, void* data) {
  return data_call("ZelpRead", handle, control, data);
}
RECORDER_EXPORT int32_t ZelpWrite(intptr_t handle, forms::ZelpCtlRec* control, void* data) {
  return data_call("ZelpWrite", handle, control, data);
}
RECORDER_EXPORT int32_t ZelpLWrite(intptr_t handle, forms::ZelpCtlRec* control, void* data) {
  return data_call("ZelpLWrite", handle, control, data);
}

RECORDER_EXPORT int32_t ZelpClose(intptr_t handle, forms::ZelpCtlRec* control) {
  return answer(called("ZelpClose", handle), control, 0);
}

RECORDER_EXPORT int32_t ZelpPgctl(intptr_t handle, forms::ZelpCtlRec* control, forms::ZelpPageBlk* page) {
  RecordedCall call = called("ZelpPgctl", handle);
  call.block.assign(forms::kStoredPageBlockSize, '\0');
  forms::to_stored(*page, reinterpret_cast<uint8_t*>(call.block.data()));
  if (page->form_data != nullptr) call.data = static_cast<const char*>(page->form_data);
  return answer(std::move(call), control, 0);
}

RECORDER_EXPORT int32_t ZelpChgovl(intptr_t handle, forms::ZelpCtlRec* control, forms::ZelpOverlayBlk* overlay) {
  RecordedCall call = called("ZelpChgovl", handle);
  call.block.assign(reinterpret_cast<const char*>(overlay->bytes), sizeof overlay->bytes);
  return answer(std::move(call), control, 0);
}

RECORDER_EXPORT int32_t ZelpHwnd(intptr_t handle, void* window) {
  RecordedCall call = called("ZelpHwnd", handle);
  if (window != nullptr) call.data = "window";
  return answer(std::move(call), nullptr, 0);
}
