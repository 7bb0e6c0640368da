/*
 * Owns the single state object and fills or clears its conversion binding. Binding starts from an
 * empty ConversionBinding, so nothing from an earlier call survives. Releasing empties it again,
 * which makes a second release do nothing.
 */
#include "files/tools/window/program/program_state.h"

#include "files/tools/filetools.h"
#include "platform/os/libraries/dynamic_library.h"

namespace filetoolwin {

ProgramState& program_state() {
  static ProgramState state;
  return state;
}

bool japanese_system() { return program_state().country == kJapanCountry; }

void bind_conversion_libraries() {
  ConversionBinding& binding = program_state().conversion;
  binding = ConversionBinding{};
  FU0JFINI();
  binding.bound = FU0GJFMD();
  binding.text_library = FU0GJLB();
  binding.character_library = FU0GJLB2();
  // Any answer but 1 is stored as 0 and the eight entries stay null. Code that calls an entry
  // therefore tests bound first, and the release calls FU0JFCLS only for 1.
  if (binding.bound != 1) {
    binding.bound = 0;
    return;
  }
  auto text_entry = [&](const char* name) { return platform::os::find_symbol(binding.text_library, name); };
  auto character_entry = [&](const char* name) {
    return platform::os::find_symbol(binding.character_library, name);
  };
  binding.je_open = text_entry("XCnv_Jeopen");
  binding.ej_open = text_entry("XCnv_Ejopen");
  binding.je_convert = text_entry("XCnv_Jeconv");
  binding.ej_convert = text_entry("XCnv_Ejconv");
  binding.je_close = text_entry("XCnv_Jeclose");
  binding.ej_close = text_entry("XCnv_Ejclose");
  binding.ebcdic_to_jis = character_entry("XCV_EBCJIS");
  binding.jis_to_ebcdic = character_entry("XCV_JISEBC");
}

void release_conversion_libraries() {
  if (program_state().conversion.bound == 1) FU0JFCLS();
  program_state().conversion = ConversionBinding{};
}

}  // namespace filetoolwin
