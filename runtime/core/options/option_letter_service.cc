// QTR1OPAL: the first program entry applies the option letters of @GOPT to
// the PCB and builds the main program's parameter from @MGPRM.

#include <cstdio>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/maker_code_set.h"
#include "runtime/core/options/option_letters.h"

namespace runcore {
namespace {

constexpr uint32_t kBadLetter = 7;
constexpr size_t kParameterBytes = 100;
constexpr size_t kParameterUnits = 1024;
constexpr uint32_t kParameterNotConverted = 82;

// The records of option function 36.
struct CommandLineRecords {
  const char* const* mgprm = nullptr;  // the record: the text, or null
  const char* const* gopt = nullptr;   // the words, null-terminated
};

CommandLineRecords command_line_records(PCB* pcb) {
  CommandLineRecords records;
  pcb->vector.QTR1AENV(pcb, OPTION_COMMAND_LINE_RECORDS, &records.mgprm, &records.gopt, 0, 0, 0, 0);
  return records;
}

void apply_letters(PCB* pcb, const char* const* words) {
  std::vector<std::string> list;
  for (; words != nullptr && *words != nullptr; ++words) list.emplace_back(*words);
  OptionLetters letters = parse_option_letters(list);
  for (const auto& letter : letters.refused) pcb->vector.QTR1MESS(pcb, kBadLetter, 1, 1, letter.c_str());
  if (letters.check_count) {
    pcb->check_count = *letters.check_count;
    pcb->option_letter_flags |= PCB_LETTER_CHECK;
  }
  if (letters.trace_count) {
    pcb->trace_count = *letters.trace_count;
    pcb->option_letter_flags |= PCB_LETTER_TRACE;
  }
  if (letters.switches) pcb->program_switches = *letters.switches;
  if (letters.sort_memory) pcb->sort_memory_size = *letters.sort_memory;
}

// The parameter of a program of the maker's code set: ANSI (code set 8 with
// its single-byte letters in upper case), then YMK. A failed YMK step is
// message 82 with the step and charsetlib's code, then the abnormal end 82.
std::string maker_parameter(PCB* pcb, std::string_view utf8, uint8_t code_set) {
  auto wide = platform::os::utf8_to_utf16(utf8);
  if (wide && wide->size() > kParameterUnits) wide->resize(kParameterUnits);
  auto ansi = wide ? platform::os::utf16_to_ansi(*wide) : std::nullopt;
  if (!ansi) conversion_failed(pcb, 1);
  if (code_set == CODE_SET_MAKER) *ansi = upper_case_single_bytes(*ansi);
  YmkConversion ymk = ansi_to_ymk(pcb, code_set, *ansi);
  if (!ymk.text) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(ymk.code));
    pcb->vector.QTR1MESS(pcb, kParameterNotConverted, 0, 3, "EXPRM", ymk.failed_step, code);
    abnormal_end(pcb, 0, kParameterNotConverted);
  }
  // The length counts the YMK bytes the program receives, shift bytes
  // included, so that a cut never leaves a double-byte run open.
  return cut_ymk_text(*ymk.text, kParameterBytes);
}

// The parameter's text in the program's character form: UTF-8 for Unicode
// programs, YMK for the maker's code set, else ANSI; at most 100 bytes.
std::string parameter_text(PCB* pcb, std::string_view utf8, uint8_t code_set) {
  if (code_set == CODE_SET_UNICODE) return std::string(utf8_prefix(utf8, kParameterBytes));
  if (is_maker_code_set(code_set)) return maker_parameter(pcb, utf8, code_set);
  auto wide = platform::os::utf8_to_utf16(utf8);
  auto ansi = wide ? platform::os::utf16_to_ansi(*wide) : std::nullopt;
  if (!ansi) conversion_failed(pcb, 1);
  return ansi->substr(0, kParameterBytes);
}

void build_parameter(PCB* pcb, CBL_FRAME* frame, const ENTRY_INFORMATION_BLOCK* block, const char* text) {
  uintptr_t* slot = &frame->main_parameter;
  std::string_view utf8 = text ? std::string_view(text) : std::string_view();
  uint8_t code_set = block->code_set & 0x1F;
  std::string parameter = parameter_text(pcb, utf8, code_set);
  void* record = nullptr;
  uint32_t size = static_cast<uint32_t>(3 * std::max<size_t>(utf8.size(), kParameterBytes) + 2);
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &record, size);
  auto length = static_cast<uint16_t>(parameter.size());
  // A slot that held 1 asks for the length high byte first.
  if (*slot == 1) length = static_cast<uint16_t>((length >> 8) | (length << 8));
  std::memcpy(record, &length, sizeof length);
  std::memcpy(static_cast<char*>(record) + sizeof length, parameter.data(), parameter.size());
  *slot = reinterpret_cast<uintptr_t>(record);
}

}  // namespace

intptr_t option_letters_slot(intptr_t pcb, intptr_t frame, intptr_t block, intptr_t, intptr_t, intptr_t,
                             intptr_t, intptr_t) {
  QTR1OPAL(reinterpret_cast<PCB*>(pcb), reinterpret_cast<CBL_FRAME*>(frame),
           reinterpret_cast<const ENTRY_INFORMATION_BLOCK*>(block));
  return 0;
}

}  // namespace runcore

void QTR1OPAL(PCB* pcb, CBL_FRAME* frame, const ENTRY_INFORMATION_BLOCK* block) {
  using namespace runcore;
  CommandLineRecords records = command_line_records(pcb);
  apply_letters(pcb, records.gopt);
  if ((pcb->run_flags & PCB_RUN_COMMAND_LINE) == 0 || frame == nullptr || block == nullptr) return;
  if (frame->main_parameter == 0 || (block->parameter_flags & 0x01) == 0) return;
  build_parameter(pcb, frame, block, records.mgprm ? records.mgprm[0] : nullptr);
}
