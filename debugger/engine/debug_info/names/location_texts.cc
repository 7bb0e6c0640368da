/*
 * Writes a chain of statement positions into a growing string and copies the finished text into
 * the work pool. Each record that has a successor is written as a number followed by "/"; only the
 * last one can show the " .T" mark or procedure names. The mode selects the number field and, for
 * the last record, whether a number or a name is written.
 */
#include "debugger/engine/debug_info/names/location_texts.h"

#include <string>

#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadTextMode = 13121;
constexpr uint16_t kTrialMark = 0x04;     // first flag byte: shown with " .T"
constexpr uint8_t kShownVerb = 0x02;      // second flag byte: the verb number is shown
constexpr uint8_t kShownTrial = 0x40;     // second flag byte: shown with " .T"

void append_name(std::string& out, const name_record* name) {
  if (name != nullptr) out.append(name_bytes(name), name->length);
}

// The procedure name of a record: the paragraph when one is qualified, else
// the single name.
const name_record* procedure_name(const stmt_pos* position) {
  return position->paragraph_name != nullptr ? position->paragraph_name : position->section_name;
}

void number_part(std::string& out, const stmt_pos* position, uint16_t mode, bool with_verb) {
  if (mode == 9 && (position->request & kPosFileNumber) != 0)
    out += std::to_string(static_cast<uint16_t>(position->file_no)) + "-";
  out += std::to_string(nam_position_number(position, mode));
  const bool verb = (position->request & kPosVerb) != 0 || (position->attr & kShownVerb) != 0;
  // Verb 1 is left out even when flagged: verb 2 of 30 reads "30.2", verb 1 of 7 reads "7".
  if (with_verb && verb && position->in_line > 1) out += "." + std::to_string(position->in_line);
}

}  // namespace

uint32_t nam_position_number(const stmt_pos* position, uint16_t mode) {
  if (mode == 0) return position->file_line;
  if (mode == 1) return position->line;
  return position->stmt_id;
}

int nam_location_text(uint16_t mode, uint16_t form, const stmt_pos* chain, counted_text** text) {
  *text = nullptr;
  std::string out;
  const stmt_pos* at = chain;
  for (; at != nullptr && at->route_next != nullptr; at = at->route_next) {
    // This runs only for records with a successor, so modes 2 and 8 work for a single record and
    // abort for a longer chain.
    if (mode != 0 && mode != 1 && mode != 9 && mode != 10) svc_abort(kBadTextMode);
    number_part(out, at, mode, true);
    out += "/";
  }
  if (at != nullptr) {
    if (mode <= 1 || (mode >= 8 && mode <= 10)) {
      number_part(out, at, mode, mode != 8);
      if (mode != 8 && mode != 10 && ((at->request & kTrialMark) != 0 || (at->attr & kShownTrial) != 0))
        out += " .T";
      if (form == 1 && procedure_name(at) != nullptr) {
        out += " *";
        append_name(out, procedure_name(at));
      }
    } else {
      out += "*";
      append_name(out, procedure_name(at));
      if ((at->request & kPosQualified) != 0) {
        out += " IN ";
        append_name(out, at->section_name);
      }
    }
  }
  // The length field has 16 bits, so a longer text gets the same code as a memory shortage.
  if (out.size() > 0xFFFF) return 100;
  *text = txt_make(kWorkPool, static_cast<uint16_t>(out.size()), out.data());
  return *text == nullptr ? 100 : 0;
}

}  // namespace debugengine
