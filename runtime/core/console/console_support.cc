/*
 * Fetches message texts and the current run unit through the PCB's vector and converts ANSI text
 * to UTF-16, with lead_byte deciding for the conversion which bytes pair up.
 */
#include "runtime/core/console/console_support.h"

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace runcore {

std::string runtime_text(PCB* pcb, uint16_t id, uint16_t size) {
  std::string buffer(size, '\0');
  LANGUAGE_REQUEST request{};
  request.string_id = id;
  request.buffer = buffer.data();
  request.size = size;
  request.library = 1;
  // On success the service leaves the text's length in request.size, and the buffer is cut to it.
  if (pcb->vector.QTR0LCSG == nullptr || pcb->vector.QTR0LCSG(pcb, 20, &request) == 0) return {};
  buffer.resize(request.size);
  return buffer;
}

RCB* current_run_unit(PCB* pcb) {
  return pcb->vector.QTR1GRCB == nullptr ? nullptr : pcb->vector.QTR1GRCB(GRCB_QUERY);
}

bool lead_byte(const PCB* pcb, unsigned char byte) {
  if (const auto* table = static_cast<const LEAD_BYTE_TABLE*>(pcb->lead_byte_table)) {
    // A table decides alone, without the code page; at most six ranges are read, whatever its
    // count says.
    for (uint32_t i = 0; i < table->count && i < 6; ++i) {
      if (byte >= table->ranges[i][0] && byte <= table->ranges[i][1]) return true;
    }
    return false;
  }
  return platform::os::ansi_lead_byte(byte);
}

std::u16string ansi_to_utf16_by_character(const PCB* pcb, std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lead byte at the very end of the text has no partner and is converted alone.
    size_t width = lead_byte(pcb, static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (auto converted = platform::os::ansi_to_utf16(text.substr(i, width))) {
      out += *converted;
    } else if (width == 2) {
      out += static_cast<char16_t>(static_cast<unsigned char>(text[i + 1]));
      out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    } else {
      out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    i += width - 1;
  }
  return out;
}

}  // namespace runcore
