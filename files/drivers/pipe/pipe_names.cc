// The name of the pipe an OPEN connects to. A file identifier (assignment
// kind 0) names a runtime option whose value is the pipe's name; it is
// converted to ANSI first in a program of an EBCDIC-type code set. The
// other kinds, which the file-system choice never routes here, take the
// ASSIGN text itself. A value longer than the 1,024-character buffer is
// refused (0x7F05), never cut to another pipe's name.

#include <cstring>
#include <string>
#include <string_view>

#include "files/drivers/methods/program_names.h"
#include "files/drivers/pipe/pipe_access.h"

namespace pipedriver {
namespace {

constexpr int32_t kOptionBuffer = kNameCharacters + 1;

bool ebcdic_type(uint8_t code_set) { return code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN; }

std::string_view trimmed(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int32_t store(ACB* acb, std::string_view name) {
  PipeAcbExtension* ext = acb->pipe;
  if (name.empty() || name.size() > static_cast<size_t>(kNameCharacters)) return kNotAssigned;
  std::memcpy(ext->name_buffer, name.data(), name.size());
  ext->name_buffer[name.size()] = '\0';
  acb->resolved_name = ext->name_buffer;
  acb->prepared_length = static_cast<uint16_t>(name.size());
  return 0;
}

// "CNVER=" and the first four of the answer's eight hexadecimal digits, in
// the file's 10-character detail text.
int32_t conversion_failure(ACB* acb, int32_t answer) {
  if (acb->file != nullptr) {
    char* detail = acb->file->detail_text;
    std::memcpy(detail, "CNVER=", 6);
    access_methods::writeHex(2, &answer, detail + 6);
    acb->detail_text = detail;
  }
  return kConversionFailed;
}

int32_t from_option(PCB* pcb, RCB* rcb, ACB* acb) {
  PROGRAM_CONTROL_AREA* area = nullptr;
  if (rcb == nullptr) return -1;
  pcb->vector.QTR0RTNA(rcb, &area);
  if (area == nullptr) return -1;
  std::string identifier(acb->assign_text != nullptr && acb->assign_length > 0 ? acb->assign_text : "",
                         acb->assign_text != nullptr && acb->assign_length > 0 ? acb->assign_length : 0);
  uint8_t code_set = area->code_set & 0x1F;
  if (ebcdic_type(code_set)) {
    std::string converted;
    if (int32_t answer = access_methods::ymk_to_ansi(pcb, code_set, identifier, &converted); answer != 0) {
      return conversion_failure(acb, answer);
    }
    identifier = converted;
  }
  identifier = std::string(trimmed(identifier));
  if (identifier.empty()) return kNotAssigned;
  char value[kOptionBuffer + 1];
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, identifier.c_str(), value,
                                        static_cast<int32_t>(identifier.size() + 1), kOptionBuffer,
                                        OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, OPTION_EXTRA_KEEP_QUOTES);
  // No option, or a value the buffer cannot hold whole.
  if (length <= 0 || length > kOptionBuffer) return kNotAssigned;
  return store(acb, trimmed(std::string_view(value, static_cast<size_t>(length))));
}

}  // namespace

int32_t find_pipe_name(PCB* pcb, RCB* rcb, ACB* acb) {
  uint8_t kind = acb->name_source & 0x0F;
  uint8_t stream = acb->name_source >> 4;
  switch (kind) {
    case 0:
      if (stream >= 1 && stream <= 3) {
        // A standard stream, which the pipe drivers never hand over: its
        // own name, opened as no pipe.
        static constexpr uint8_t kKinds[] = {ACB_TYPE_SSIN, ACB_TYPE_SSOT, ACB_TYPE_SSER};
        acb->served_type = kKinds[stream - 1];
        acb->state |= kStateStream;
        return 0;
      }
      return from_option(pcb, rcb, acb);
    case 1:
      return store(acb, trimmed(std::string_view(acb->own_name != nullptr ? acb->own_name : "",
                                                 acb->own_name != nullptr ? acb->own_name_length : 0)));
    case 3:
    case 4:
      return store(acb, trimmed(std::string_view(acb->assign_text != nullptr ? acb->assign_text : "",
                                                 acb->assign_length > 0 ? static_cast<size_t>(acb->assign_length) : 0)));
    default: reportFatalBlockError(kUnknownNameKind, pcb, acb);
  }
}

}  // namespace pipedriver
