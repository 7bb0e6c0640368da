// The window program's state, one per process: the module and main window,
// the help file, the binding of the code-set conversion libraries and the
// country code read once at start-up. The current owner window and the
// command-running flag are in owner_window.h, the print-dialog record in
// print_setup.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// The eight entries of the code-set conversion libraries, resolved by name
// when FU0GJFMD reports them bound; all null otherwise.
struct ConversionBinding {
  int32_t bound = 0;
  void* text_library = nullptr;       // charsetlib (FU0GJLB)
  void* character_library = nullptr;  // charsetbase (FU0GJLB2)
  void* je_open = nullptr;            // XCnv_Jeopen
  void* ej_open = nullptr;            // XCnv_Ejopen
  void* je_convert = nullptr;         // XCnv_Jeconv
  void* ej_convert = nullptr;         // XCnv_Ejconv
  void* je_close = nullptr;           // XCnv_Jeclose
  void* ej_close = nullptr;           // XCnv_Ejclose
  void* ebcdic_to_jis = nullptr;      // XCV_EBCJIS
  void* jis_to_ebcdic = nullptr;      // XCV_JISEBC
};

struct ProgramState {
  const void* instance = nullptr;
  platform::ui::WindowHandle main_window = nullptr;
  std::string help_file;  // the program's folder joined with caption text 318
  ConversionBinding conversion;
  int32_t country = 1;    // 81 on a Japanese system
};

ProgramState& program_state();

// Country 81: the Japanese forms of menus and fonts.
inline constexpr int32_t kJapanCountry = 81;
bool japanese_system();

// Binds the conversion libraries (FU0JFINI) and resolves their entries
// into the program state when both are there.
void bind_conversion_libraries();
// Releases them (FU0JFCLS) when they were bound.
void release_conversion_libraries();

}  // namespace filetoolwin
