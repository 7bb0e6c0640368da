/*
 * Turns the operands of DISPLAY and ACCEPT into text a target can take. An operand is first split
 * into its bytes and its national flag, and the calling program's control area supplies the code
 * set that chooses the conversion. Unicode text goes to UTF-16 here, while a maker's code set goes
 * through the converter library. A converter failure does not return to the caller, but
 * undecodable UTF-8 can come back as empty text.
 */
#include "runtime/core/console/statement_operands.h"

#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/maker_code_set.h"

namespace runcore {

PCB* statement_pcb(const PROGRAM_CONTROL_AREA* area) { return area->pcb != nullptr ? area->pcb : area->rcb->pcb; }

ProgramText program_text(const PROGRAM_CONTROL_AREA* area) {
  uint8_t code_set = area == nullptr ? 0 : static_cast<uint8_t>(area->code_set & 0x1F);
  if (code_set == CODE_SET_UNICODE) return ProgramText::kUnicode;
  return is_maker_code_set(code_set) ? ProgramText::kMaker : ProgramText::kAnsi;
}

OperandBytes operand_bytes(const STATEMENT_OPERAND& operand) {
  // The national flag shares the length word, so it is masked off before the length is used. A
  // null address gives an empty view whatever the length says.
  size_t length = operand.length & ~OPERAND_NATIONAL;
  return {std::string_view(static_cast<const char*>(operand.address), operand.address ? length : 0),
          (operand.length & OPERAND_NATIONAL) != 0};
}

std::u16string unicode_operand_utf16(PCB* pcb, const PROGRAM_CONTROL_AREA* area, OperandBytes operand) {
  if (operand.national) {
    bool swapped = area != nullptr && (area->national_flags & PCA_NATIONAL_BIG_ENDIAN);
    // An odd last byte is dropped: 5 bytes give two units. The bytes 0x30 0x42 become U+3042 with
    // PCA_NATIONAL_BIG_ENDIAN set and U+4230 without it.
    std::u16string text(operand.bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      auto low = static_cast<unsigned char>(operand.bytes[2 * i + (swapped ? 1 : 0)]);
      auto high = static_cast<unsigned char>(operand.bytes[2 * i + (swapped ? 0 : 1)]);
      text[i] = static_cast<char16_t>(low | (high << 8));
    }
    return text;
  }
  auto converted = platform::os::utf8_to_utf16(operand.bytes);
  if (!converted) {
    if (pcb->option_flags & PCB_OPT_RCS_CNVERR_CHECK) conversion_failed(pcb, 0);
    return {};
  }
  return *converted;
}

std::string framed_national(std::string_view bytes) {
  std::string framed(1, '\x38');
  framed.append(bytes);
  framed += '\x29';
  return framed;
}

std::string maker_operand_ansi(PCB* pcb, uint8_t code_set, OperandBytes operand, const char* statement) {
  YmkConversion converted =
      ymk_to_ansi(pcb, code_set, operand.national ? framed_national(operand.bytes) : std::string(operand.bytes));
  if (converted.text) return *converted.text;
  constexpr uint32_t kConverterFailed = 82;
  std::string step = converted.failed_step;
  if (step == "CONV" && std::string_view(statement) == "DISPLAY") step += operand.national ? " N" : " X";
  char code[16];
  std::snprintf(code, sizeof code, "0x%x", static_cast<uint32_t>(converted.code));
  issue_message(pcb, kConverterFailed, {statement, step.c_str(), code});
  abnormal_end(pcb, 0, static_cast<int32_t>(kConverterFailed));
}

std::string utf16_bytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (char16_t unit : text) {
    // The low byte goes first whatever the host's byte order: U+3042 becomes 0x42 0x30.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

void report_missing_value(PCB* pcb, const char* source, const char* statement) {
  constexpr uint32_t kNoValue = 26;
  issue_message(pcb, kNoValue, {source, statement});
}

}  // namespace runcore
