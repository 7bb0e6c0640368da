// Errors that compiled code detects itself (QTR1IMES): a compact record
// names one of four messages and the texts it needs; the program's name is
// added where the message needs it, and the run ends when the record asks.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint32_t kKindOutOfRange = 181;
constexpr uint32_t kTextCountWrong = 182;
constexpr uint32_t kConversionFailed = 86;
constexpr size_t kTextBytes = 499;
constexpr uint32_t kNoUnicodeTranslation = 1113;
constexpr uint8_t kEndRun = 0x80;
constexpr uint8_t kWithLocation = 0x40;
constexpr uint8_t kUtf8NameLevel = 70;

struct ErrorKind {
  uint16_t texts;
  uint32_t message;
};
constexpr ErrorKind kKinds[] = {{3, 204}, {0, 350}, {1, 221}, {0, 106}};

struct MessageDescriptor {
  uint8_t flags;
  uint8_t unused;
  uint16_t text_count;
};

// A text of the program's code set as UTF-8 of at most 499 bytes. A text
// that does not fit is cut and reported (message 86 "E"); one that cannot
// be converted ends the run (message 86 "U").
std::string utf8_text(PCB* pcb, std::string_view bytes, bool unicode) {
  std::string text;
  if (unicode) {
    text = bytes;
  } else {
    auto wide = platform::os::ansi_to_utf16(bytes);
    if (!wide) {
      char code[32];
      std::snprintf(code, sizeof code, "CODE=0x%x", kNoUnicodeTranslation);
      pcb->vector.QTR1MESS(pcb, kConversionFailed, 0, 2, "U", code);
      abnormal_end(pcb, 0, static_cast<int32_t>(kConversionFailed));
    }
    text = platform::os::utf16_to_utf8(*wide).value_or("");
  }
  if (text.size() > kTextBytes) {
    pcb->vector.QTR1MESS(pcb, kConversionFailed, 0, 2, "E", "");
    text = std::string(utf8_prefix(text, kTextBytes));
  }
  return text;
}

std::string counted_text(const uint8_t* text) {
  uint16_t length = 0;
  std::memcpy(&length, text, sizeof length);
  return std::string(reinterpret_cast<const char*>(text) + sizeof length, length);
}

}  // namespace
}  // namespace runcore

int32_t QTR1IMES(PROGRAM_CONTROL_AREA* area, const COMPILED_ERROR_RECORD* record) {
  using namespace runcore;
  PCB* pcb = area != nullptr && area->pcb != nullptr ? area->pcb : QTR1PCBD();
  int32_t kind = *record->kind;
  if (kind < 1 || kind > 4) abnormal_end(pcb, 0, static_cast<int32_t>(kKindOutOfRange));
  const ErrorKind& wanted = kKinds[kind - 1];
  const auto* descriptor = static_cast<const MessageDescriptor*>(record->descriptor);
  if (descriptor->text_count != wanted.texts) abnormal_end(pcb, 0, static_cast<int32_t>(kTextCountWrong));

  bool unicode = (area->code_set & 0x1F) == CODE_SET_UNICODE;
  std::vector<std::string> texts;
  for (uint16_t i = 0; i < wanted.texts; ++i) texts.push_back(utf8_text(pcb, counted_text(record->texts[i]), unicode));
  int32_t mode = (descriptor->flags & kWithLocation) ? 0 : 1;
  switch (kind) {
    case 1: {
      std::string name = program_identification(area);
      // Older programs hold their names in the ANSI code page.
      if (area->format_level < kUtf8NameLevel) name = utf8_text(pcb, name, false);
      pcb->vector.QTR1MESM(pcb, wanted.message, mode, 4, texts[0].c_str(), name.c_str(), texts[1].c_str(),
                           texts[2].c_str());
      break;
    }
    case 3:
      pcb->vector.QTR1MESM(pcb, wanted.message, mode, 2, texts[0].c_str(), "");
      break;
    default:
      pcb->vector.QTR1MESM(pcb, wanted.message, mode, 0);
      break;
  }
  if (descriptor->flags & kEndRun) abnormal_end(pcb, 0, static_cast<int32_t>(wanted.message));
  return 0;
}
