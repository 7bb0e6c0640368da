// Stand-in of the VQM bridge: "QTR5FCXR"(RCB, function, parameter block)
// journals the function and the block and answers the scripted result
// (outside/destinationscript): rc= the answer, data= and len= what a READ
// received, form= and unit= the names a READ gives back (a form name is
// written as given, up to the 32-byte buffer's end), item5=, sys= the
// system error code.
#include <algorithm>
#include <cstring>
#include <string>

#include "outside/destinationscript/destination_script.h"
#include "print/files/presdispatch/presdispatch.h"

namespace {

std::string text_or_none(const char* text, size_t size) {
  return text == nullptr ? "-" : std::string(text, strnlen(text, size));
}

}  // namespace

DESTINATION_SCRIPT_API int32_t QTR5FCXR(RCB* rcb, int32_t function, VQM_PARAMETER_BLOCK* block) {
  std::string line = "QTR5FCXR " + std::to_string(function) + " rcb=" + (rcb != nullptr ? "yes" : "no") +
                     " status=" + std::string(block->status, 4) + " mode=" + std::to_string(block->open_mode_flags) +
                     " form=" + text_or_none(block->form_name, VQM_FORM_NAME_SIZE) +
                     " max=" + std::to_string(block->form_name_maximum) +
                     " unit=" + text_or_none(block->unit_name, VQM_UNIT_NAME_SIZE) +
                     " len=" + std::to_string(block->length) + " item5=" + std::string(1, block->item_5 ? block->item_5 : '-');
  if (function == VQM_WRITE && block->record != nullptr) {
    line += " " + std::string(static_cast<const char*>(block->record), block->length);
  }
  destination_script::record(line);
  destination_script::Answer answer = destination_script::next_answer("QTR5FCXR");
  block->system_error = static_cast<uint32_t>(answer.number("sys", 0));
  if (auto data = answer.text("data"); data && function == VQM_READ) {
    size_t length = std::min<size_t>(data->size(), block->length);
    std::memcpy(block->record, data->data(), length);
    block->length = static_cast<uint32_t>(answer.number("len", static_cast<int64_t>(length)));
  }
  if (auto form = answer.text("form"); form && block->form_name != nullptr) {
    size_t length = std::min<size_t>(form->size(), VQM_FORM_NAME_SIZE - 1);
    std::memcpy(block->form_name, form->data(), length);
    block->form_name[length] = '\0';
  }
  if (auto unit = answer.text("unit"); unit && block->unit_name != nullptr) {
    size_t length = std::min<size_t>(unit->size(), 8);
    std::memset(block->unit_name, 0, VQM_UNIT_NAME_SIZE);
    std::memcpy(block->unit_name, unit->data(), length);
  }
  if (auto item = answer.text("item5"); item && !item->empty()) block->item_5 = (*item)[0];
  return static_cast<int32_t>(answer.number("rc", 0));
}
