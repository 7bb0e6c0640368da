#include "runtime/core/process/process_start.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/processes/process.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

bool option_is(PCB* pcb, const char* name, int32_t buffer, const char* wanted) {
  auto value = read_option(pcb, name, buffer);
  return value && *value == wanted;
}

// Digits only, as seconds; anything else means no limit.
int32_t seconds_option(PCB* pcb, const char* name) {
  auto value = read_option(pcb, name, 32);
  return value ? wait_from_seconds(*value) : -1;
}

// Leading blanks and a sign allowed; reading stops at the first other character.
int32_t decimal_option(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min<int64_t>(value * 10 + (text[i] - '0'), 0xFFFF);
  return static_cast<int32_t>(negative ? -value : value);
}

void record_lead_bytes(PCB* pcb) {
  void* storage = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &storage, 24);
  auto* table = static_cast<LEAD_BYTE_TABLE*>(storage);
  int first = -1;
  for (int byte = 0; byte <= 256 && table->count < 5; ++byte) {
    bool lead = byte < 256 && platform::os::ansi_lead_byte(static_cast<unsigned char>(byte));
    if (lead && first < 0) first = byte;
    if (!lead && first >= 0) {
      table->ranges[table->count][0] = static_cast<uint8_t>(first);
      table->ranges[table->count][1] = static_cast<uint8_t>(byte - 1);
      ++table->count;
      first = -1;
    }
  }
  pcb->lead_byte_table = table;
}

// The code-set conversion libraries that programs of the maker's code set
// need; a missing library or entry ends the run with message 80.
void load_conversion_libraries(PCB* pcb) {
  if (pcb->process_flags & PCB_PROC_CONVERSION_LIBS) return;
  struct Library {
    const char* name;
    const char* file;
    std::initializer_list<const char*> entries;
  };
  const Library libraries[] = {
      {"charsetbase", "charsetbase.DLL",
       {"XCV_CNVSTARTUP", "XCV_CNVTERM", "XCV_YMKSJI", "XCV_SJIYMK", "XCV_JISEBC", "XCV_EBCJIS"}},
      {"charsetlib", "charsetlib.DLL",
       {"XCnv_Jeopen", "XCnv_Ejopen", "XCnv_Jeclose", "XCnv_Ejclose", "XCnv_Jeconv", "XCnv_Ejconv"}},
      {"charinfolib", "charinfolib.DLL", {"JFDspGetCharInfo"}},
  };
  void* storage = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &storage, sizeof(CONVERSION_LIBRARY_TABLE));
  auto* table = static_cast<CONVERSION_LIBRARY_TABLE*>(storage);
  pcb->conversion_library_table = table;
  size_t next_entry = 0;
  for (size_t i = 0; i < std::size(libraries); ++i) {
    const Library& library = libraries[i];
    table->libraries[i] = platform::os::load_library(library.name, reinterpret_cast<const void*>(&start_process));
    for (const char* entry : library.entries) {
      void* address = table->libraries[i] ? platform::os::find_symbol(table->libraries[i], entry) : nullptr;
      if (address == nullptr) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%x", platform::os::last_error());
        pcb->vector.QTR1MESS(pcb, 80, 1, 2, library.file, code);
        abnormal_end(pcb, 0, 80);
      }
      table->entries[next_entry++] = address;
    }
  }
  pcb->process_flags |= PCB_PROC_CONVERSION_LIBS;
}

void load_database_client(PCB* pcb) {
  if (!option_is(pcb, "@ZEV_DOLVENRA_THREAD", 8, "MULTI")) return;
  void* client = platform::os::load_library("dolvenraclient", reinterpret_cast<const void*>(&start_process));
  void* begin = client ? platform::os::find_symbol(client, "ArdbLibDsqlThrBegin") : nullptr;
  void* end = client ? platform::os::find_symbol(client, "ArdbLibDsqlThrEnd") : nullptr;
  if (begin == nullptr || end == nullptr) {
    if (client) platform::os::free_library(client);
    pcb->vector.QTR1MESS(pcb, 376, 1, 1, "NOT-INSTALLED");
    abnormal_end(pcb, 0, 376);
  }
  pcb->database_client = client;
  pcb->database_client_begin = begin;
  pcb->database_client_end = end;
  pcb->process_flags |= PCB_PROC_DATABASE_THREADS;
}

void read_code_set_options(PCB* pcb, const ENTRY_INFORMATION_BLOCK* block, const ProgramDescription& program) {
  if (auto code_set = read_option(pcb, "@ZEV_CODE_SET", 31)) {
    int run_code_set = *code_set == "UCS-2" || *code_set == "UTF-16" ? 1
                       : *code_set == "SHIFT_JIS"                     ? 0
                       : *code_set == "UTF-8"                         ? 2
                                                                      : -1;
    if (run_code_set >= 0) {
      pcb->run_code_set = static_cast<uint8_t>(run_code_set);
      pcb->option_flags |= PCB_OPT_RUN_CODE_SET_SETTLED;
    }
  }
  if (program.code_set == CODE_SET_MAKER) {
    pcb->state_flags |= PCB_STATE_CODE_SET_SETTLED;
    pcb->process_code_set_kind = 0x80;
    load_conversion_libraries(pcb);
    return;
  }
  if ((block->flags & ENTRY_NO_CODE_SET_CHECK) == 0) fix_process_kind(pcb, program);
  auto check = read_option(pcb, "@ZEV_CODE_CHECK", 31);
  pcb->code_set_check_mode = check && *check == "NO" ? 2 : check && *check == "THREAD" ? 1 : 0;
}

void read_flag_options(PCB* pcb) {
  if (auto value = read_option(pcb, "@ZEV_FILE_USE_MESSAGE", 31); value && *value == "YES") pcb->file_flags |= 0x80;
  if (option_is(pcb, "@ZEV_ON_EXCEPTION_MESSAGE", 31, "YES")) pcb->option_flags |= PCB_OPT_EXCEPTION_MESSAGE;
  if (option_is(pcb, "@ZEV_GWA_REUSE", 31, "YES")) pcb->option_flags |= PCB_OPT_GWA_REUSE;
  if (option_is(pcb, "@ZEV_SSIN_FILE", 31, "THREAD")) pcb->run_flags |= PCB_RUN_SSIN_FILE_THREAD;
  if (option_is(pcb, "@ZEV_UNLOAD_LIBRARY", 31, "YES")) pcb->option_flags |= PCB_OPT_UNLOAD_LIBRARY;
  if (auto csv = read_option(pcb, "@ZEV_CSV_TYPE", 31); csv && csv->size() == 6) {
    pcb->csv_type = *csv == "MODE-2" ? 1 : *csv == "MODE-3" ? 2 : *csv == "MODE-4" ? 3 : 0;
  }
  if (option_is(pcb, "@ZEV_CSV_OVERFLOW_MESSAGE", 31, "NO")) pcb->option_flags |= PCB_OPT_CSV_OVERFLOW_NO;
  if (option_is(pcb, "@ZEV_FILE_DUP_CLOSE", 31, "YES")) pcb->file_flags |= 0x40;
}

void install_fault_hook(PCB* pcb, const ENTRY_INFORMATION_BLOCK* block) {
  // The fault hook is an optional part of an installation: without it there
  // is nothing to install and nothing to report.
  // A hook the process loaded itself is the one to install.
  void* set_filter = find_loaded_entry("faulthook", "SetExceptionFilter");
  if (set_filter == nullptr) set_filter = find_library_entry("faulthook", "SetExceptionFilter");
  if (set_filter == nullptr) return;
  struct FaultHookRecord {
    int32_t multithread;
    int32_t code_set_kind;
    int32_t zero;
    char product_version[32];
  } record{pcb->single_thread == 1 ? 0 : 1,
           pcb->process_code_set_kind == 0x20 ? 1 : pcb->process_code_set_kind == 0x80 ? 2 : 0, 0, {}};
  // The hook exports the run unit's program name for the error report.
  std::string program(reinterpret_cast<const char*>(block) + block->name_offset, block->name_length & 0xFFFF);
  reinterpret_cast<int32_t (*)(int32_t, void*, const char*, void*, const char*)>(set_filter)(
      1, reinterpret_cast<void*>(&fault_hook_message), pcb->initialization_file, &record, program.c_str());
}

// The attach tool the option names is handed to the fault hook; without a
// debugger attached the core reports nothing itself when it cannot attach.
void attach_tool(PCB* pcb) {
  if (qtrdbgfg == 1) {
    if (pcb->vector.QTR7LKTC != nullptr) {
      uint16_t notice[8] = {201, 0, 0, static_cast<uint16_t>(pcb->single_thread == 1 ? 0 : 1)};
      pcb->vector.QTR7LKTC(as_word(notice), as_word(pcb), 0, 0, 0, 0, 0, 0);
    }
    return;
  }
  auto value = read_wide_option(pcb, u"@ZEV_ATTACH_TOOL", 2048);
  if (!value || value->empty()) return;
  std::string text = platform::os::utf16_to_utf8(*value).value_or(std::string());
  if (text.size() > 1024) text.clear();
  platform::os::LibraryHandle hook = platform::os::loaded_library("faulthook");
  if (hook == nullptr) hook = platform::os::load_library("faulthook", reinterpret_cast<const void*>(&attach_tool));
  if (hook == nullptr) return;
  auto attach = platform::os::find_entry<int32_t (*)(const char*, void*)>(hook, "Attach");
  if (attach == nullptr || attach(text.c_str(), reinterpret_cast<void*>(&fault_hook_message)) == 0) {
    platform::os::free_library(hook);
  }
}

// The main window's start also loads the runtime options; its mode comes
// from the first program's attributes, its name in UTF-8.
void start_main_window(PCB* pcb, const ENTRY_INFORMATION_BLOCK* block) {
  uint8_t window = block->attributes & (ENTRY_MAIN_WINDOW_10 | ENTRY_MAIN_WINDOW_20);
  int32_t mode = (window & ENTRY_MAIN_WINDOW_10) == 0 ? 4 : (window & ENTRY_MAIN_WINDOW_20) ? 16 : 0;
  std::string_view name(reinterpret_cast<const char*>(block) + block->name_offset, block->name_length & 0xFFFF);
  std::string utf8(name);
  if (block->format_level < 70) {
    auto wide = platform::os::ansi_to_utf16(name.substr(0, std::min<size_t>(name.size(), 256)));
    auto converted = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
    if (!converted) conversion_failed(pcb, 0);
    utf8 = converted->substr(0, 512);
  }
  QTR1WINI(pcb, mode, utf8.data(), static_cast<int32_t>(utf8.size()));
}

}  // namespace

void start_process(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block, CBL_FRAME* frame,
                   const ProgramDescription& program) {
  // What was missing at an earlier start may have been installed since.
  forget_missing_entries();
  // Hold runcore loaded until the process ends its runtime.
  pcb->self_handle = platform::os::load_library("runcore", reinterpret_cast<const void*>(&start_process));
  pcb->state_flags |= PCB_STATE_FIRST_ENTRY;
  if (program.code_set == CODE_SET_MAKER || !program.multithread) {
    pcb->single_thread = 1;
  } else if (option_is(pcb, "@ZEV_THREAD_MODE", 8, "SINGLE")) {
    // Read before the option sources are loaded: only the process
    // environment or a host's run-unit option can give it.
    pcb->single_thread = 1;
  }
  record_lead_bytes(pcb);
  pcb->process_id = platform::os::process_id();
  start_main_window(pcb, block);
  if (auto dump = read_option(pcb, "@ZEV_DUMP_OUTPUT", 31)) pcb->dump_message_number = static_cast<uint16_t>(decimal_option(*dump));
  if (program.unicode() && pcb->not_nt_family) refuse_program(pcb, program, 36);
  read_code_set_options(pcb, block, program);
  auto memory = read_option(pcb, "@ZEV_MEMORY_CHECK", 31);
  pcb->memory_check_mode = memory && *memory == "MODE1" ? 1 : memory && *memory == "MODE2" ? 2 : 0;
  install_fault_hook(pcb, block);
  load_database_client(pcb);
  if (pcb->vector.QTR1GJDT != nullptr) pcb->vector.QTR1GJDT(reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0, 0);
  read_flag_options(pcb);
  attach_tool(pcb);
  if (pcb->vector.QTR1MCLG != nullptr) pcb->vector.QTR1MCLG(reinterpret_cast<intptr_t>(rcb), 0, 0, 0, 0, 0, 0, 0);
  if (pcb->vector.QTR1OPAL != nullptr) {
    pcb->vector.QTR1OPAL(reinterpret_cast<intptr_t>(pcb), reinterpret_cast<intptr_t>(frame),
                         reinterpret_cast<intptr_t>(block), 0, 0, 0, 0, 0);
  }
  pcb->lock_object_timeout = seconds_option(pcb, "@ZEV_THREAD_TIMEOUT");
  if (option_is(pcb, "@ZEV_YIELDCONTROL", 8, "YES")) pcb->run_flags |= PCB_RUN_YIELD_CONTROL;
  if (option_is(pcb, "@ZEV_RCS_CNVERR_CHECK", 8, "YES")) pcb->option_flags |= PCB_OPT_RCS_CNVERR_CHECK;
  if (!option_is(pcb, "@WinCloseMsg", 8, "OFF")) pcb->run_flags |= PCB_RUN_WIN_CLOSE_MSG;
  if (option_is(pcb, "@ZEV_RUN_FINALIZER", 8, "YES")) pcb->run_flags |= PCB_RUN_FINALIZER;
  if (pcb->vector.QTR1UFIX != nullptr) pcb->fix_level_record = const_cast<FIX_LEVEL_RECORD*>(pcb->vector.QTR1UFIX());
  pcb->state_flags |= PCB_STATE_STARTED;
}

}  // namespace runcore
