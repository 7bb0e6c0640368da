// The main window's record and the program information record the PCB
// points to, shared with the option service and the setup window.
#pragma once

#include <stdint.h>

// The main window's record (PCB.main_window), shared with the option
// service and the setup window.
struct MAIN_WINDOW_RECORD {
  uint32_t zero_0;                      // 0
  uint32_t zero_4;                      // 4
  char* command_tail;                   // 8   the command line after the program name (UTF-8, 3,072 bytes)
  uint32_t show_command;                // 12  10
  void* window;                         // 16  the main window, null while there is none
  uint8_t reserved_20[4];               // 20
  void* icon_library;                   // 24  the library @IconDLL names, when loaded
  uint8_t reserved_28[512];             // 28
  char program_name[512];               // 540 UTF-8, NUL-terminated
  char class_name[512];                 // 1052 UTF-8, emptied when the registration failed
  void* setup_window;                   // 1564 while the setup window exists
  uint8_t reserved_1568[116];           // 1568
};

// The program information record (PCB.program_information): the setup
// window's title at its start, then the run's main program.
struct PROGRAM_INFORMATION_RECORD {
  char16_t title[512];
  char program_name[512];               // UTF-8, NUL-terminated
  uint8_t section_flag;                 // @ZEV_CBRFILE_SECTION is USE (set by the initialization file)
  uint8_t entry_names_any_case;         // @ZEV_PGMENTRYINF_CASE is EQUIVALENCE (the same)
  uint8_t reserved_1026[6];
  const char* section_name;             // the program's section (program_name), null without a readable file
  void* setup_window;                   // the setup window's state while it exists
  uint8_t reserved[17476];
};
