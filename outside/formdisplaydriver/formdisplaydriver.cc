// Stand-in of the forms display driver: "CobZelvOpen" and its companions
// journal each call (outside/destinationscript) and answer the scripted
// status at control-record offset 80; the open sends the hidden window a
// message so the journal shows the window procedure it was made with.
//
// Answer words besides those of the script: rc (the routine's result; open:
// the handle, default 5), status=XX (the engine status, default "00"),
// wid=N (the cell a "CT"/"#WID" write fills), len=N and item=XXXX (READ),
// unitback=N (the numeric unit answered).
#include <cstring>
#include <string>

#include "outside/destinationscript/destination_script.h"
#include "platform/ui/windows/window.h"
#include "print/files/presdispatch/presdispatch.h"

namespace {

using destination_script::Answer;
using destination_script::next_answer;
using destination_script::record;

constexpr uint32_t kProbeMessage = 0x0400;

void apply(const Answer& answer, ZELV_CONTROL_RECORD* control) {
  std::string status = answer.text("status").value_or("00") + "  ";
  std::memcpy(control->status, status.data(), 2);
  control->unit_number_back = static_cast<uint16_t>(answer.number("unitback", 0));
}

std::string names(const ZELV_CONTROL_RECORD* control) {
  return std::string(control->message_kind, 2) + "|" + std::string(control->unit_name, 6) + "|" +
         std::string(control->form_name, 8) + "|" + std::to_string(control->unit_number);
}

}  // namespace

DESTINATION_SCRIPT_API intptr_t CobZelvOpen(ZELV_OPEN_BLOCK* block, ZELV_CONTROL_RECORD* control, const char* name,
                                            void*) {
  Answer answer = next_answer("CobZelvOpen");
  auto* window = static_cast<platform::ui::WindowHandle>(block->window);
  bool hidden = platform::ui::is_window(window) && !platform::ui::is_visible(window);
  record("CobZelvOpen " + std::string(name) + " code=" + std::to_string(block->code_set) +
         " one=" + std::to_string(block->one != nullptr ? *block->one : 0) +
         " window=" + (hidden && block->window_again == block->window ? "hidden" : "none"));
  if (hidden) platform::ui::send_message(window, kProbeMessage, 0, 0);
  apply(answer, control);
  return static_cast<intptr_t>(answer.number("rc", 5));
}

DESTINATION_SCRIPT_API int32_t CobZelvWrite(intptr_t handle, ZELV_CONTROL_RECORD* control, void* data) {
  Answer answer = next_answer("CobZelvWrite");
  if (std::memcmp(control->message_kind, "CT", 2) == 0 && std::memcmp(control->item, "#WID", 4) == 0) {
    record("CobZelvWrite CT #WID");
    int32_t cell = static_cast<int32_t>(answer.number("wid", 0));
    std::memcpy(data, &cell, sizeof cell);
  } else {
    record("CobZelvWrite " + std::to_string(handle) + " " + names(control) + " " +
           std::string(static_cast<const char*>(data), control->data_length));
  }
  apply(answer, control);
  return static_cast<int32_t>(answer.number("rc", 0));
}

DESTINATION_SCRIPT_API int32_t CobZelvRead(intptr_t handle, ZELV_CONTROL_RECORD* control, void* data) {
  Answer answer = next_answer("CobZelvRead");
  record("CobZelvRead " + std::to_string(handle) + " " + names(control) + " size=" +
         std::to_string(control->data_length));
  std::string text = answer.text("data").value_or("");
  std::memcpy(data, text.data(), std::min<size_t>(text.size(), control->data_length));
  control->length_read = static_cast<uint32_t>(answer.number("len", static_cast<int64_t>(text.size())));
  std::string item = answer.text("item").value_or("    ") + "    ";
  std::memcpy(control->returned_item, item.data(), 4);
  apply(answer, control);
  return static_cast<int32_t>(answer.number("rc", 0));
}

DESTINATION_SCRIPT_API int32_t CobZelvClose(intptr_t handle, ZELV_CONTROL_RECORD* control) {
  Answer answer = next_answer("CobZelvClose");
  record("CobZelvClose " + std::to_string(handle) + (control->window != nullptr ? " window" : " none"));
  apply(answer, control);
  return static_cast<int32_t>(answer.number("rc", 0));
}

DESTINATION_SCRIPT_API intptr_t CobZelvProc(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  auto* handle = static_cast<platform::ui::WindowHandle>(window);
  if (message == kProbeMessage) {
    record("CobZelvProc " + std::to_string(message));
    return 0;
  }
  return platform::ui::default_window_procedure(handle, message, first, second);
}
