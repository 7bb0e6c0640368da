// Services the core's own files share; not exported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

// The process's PCB, or null while runcore is not attached.
PCB* attached_pcb();

// The PCB image as the library holds it before attach; process end puts the
// PCB back into this state.
const PCB& initial_pcb_image();

// Takes and releases a process lock through the vector, as every library
// does; nothing happens in single-thread mode.
void lock_process(PCB* pcb, PROCESS_LOCK_NUMBER number);
void unlock_process(PCB* pcb, PROCESS_LOCK_NUMBER number);

inline intptr_t as_word(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Calls a vector routine of up to four arguments when its slot is filled.
inline void call_slot(VectorRoutine routine, intptr_t a1, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0) {
  if (routine != nullptr) routine(a1, a2, a3, a4, 0, 0, 0, 0);
}

// Registers (`begin`) or unregisters the calling thread with the database
// client of database thread mode; the client's environment error ends the
// run with message 376 and its text (message mode as the caller gives).
void call_database_client(PCB* pcb, void* entry, int32_t message_mode);

// Whether `length` bytes at `address` lie inside a live block of the heap
// whose root is given (PCB.process_heap or RCB.heap); nothing is read.
bool heap_contains(const void* root, const void* address, size_t length);

// A wait given as whole seconds of decimal digits, in milliseconds; -1 (no
// limit) for an empty value, any other character, or more seconds than a
// wait in milliseconds can express.
int32_t wait_from_seconds(std::string_view digits);

// "CODE=0x" and the system error code in hexadecimal, the insert that
// reports a failed system service.
std::string system_error_insert(uint32_t code);
std::string system_error_insert();

// Storage could not be had: message 9 with the system error, then the
// abnormal end 9.
[[noreturn]] void out_of_memory(PCB* pcb);

// A runtime option as the core's decisions read it (run unit, then process
// environment), cut to `buffer` bytes (UTF-16 bytes for the wide form);
// nothing when it is not set.
std::optional<std::string> read_option(PCB* pcb, const char* name, int32_t buffer);
std::optional<std::u16string> read_wide_option(PCB* pcb, std::u16string_view name, int32_t buffer_bytes,
                                               int32_t extra = 0);

// Issues numbered message `number` (mode 0) with the given inserts through
// the vector.
void issue_message(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts);

// Ends the run abnormally through the vector; does not return.
[[noreturn]] void abnormal_end(PCB* pcb, int32_t kind, int32_t code);

// The message shown when the runtime cannot start at all: a box titled
// "COBOL" with the error icon, then the end of the process with code 255.
[[noreturn]] void fatal_start_failure(PCB* pcb, std::string_view text, bool topmost);

// "PGM=" and the program's name, or "CLASS=" class " METHOD=" method for a
// method; empty without a control area.
std::string program_identification(const PROGRAM_CONTROL_AREA* area);

// A file's name for a message: the raw name in the program's code set
// converted to UTF-8, spaces around it removed, in parentheses for a
// data-name (kind 4); "?" when it is empty or cannot be converted.
std::string file_name_for_message(uint8_t code_set, std::string_view raw, uint8_t name_kind);

// The program and the file a driver's work area names, as messages show
// them: "PGM=" and the name, or "CLASS=" class " METHOD=" method; the file
// name as file_name_for_message gives it.
std::string work_area_program(const FileWorkArea* area);
std::string work_area_file_name(const FileWorkArea* area);

// The message routine runcore hands to the fault hook: (number, form,
// count, up to eight inserts); -1 for form 2 or above, more than eight
// inserts or a null insert.
int32_t fault_hook_message(uint32_t number, int32_t form, int32_t count, ...);

// Message 86 ("U" and the system error code) in `mode`, then the abnormal
// end 86.
[[noreturn]] void conversion_failed(PCB* pcb, int32_t mode);

// UTF-16 to ANSI; a character without an ANSI form becomes
// `default_character`.
std::string to_ansi_with_default(std::u16string_view text, char default_character);

// Cuts a UTF-8 text to at most `bytes` bytes, never inside a character.
std::string_view utf8_prefix(std::string_view text, size_t bytes);

// The process's command line without the program's name (UTF-8).
std::string_view command_tail();

// The vector's form of the argument service (slot 71) and of the option
// letters (slot 10).
intptr_t argument_service_slot(intptr_t rcb, intptr_t request, intptr_t data, intptr_t length, intptr_t, intptr_t,
                               intptr_t, intptr_t);
intptr_t option_letters_slot(intptr_t pcb, intptr_t frame_base, intptr_t block, intptr_t, intptr_t, intptr_t,
                             intptr_t, intptr_t);
// The vector's form of closing files left open (slots 20 and 44).
intptr_t close_files_slot(intptr_t block, intptr_t code, intptr_t name, intptr_t, intptr_t, intptr_t, intptr_t,
                          intptr_t);
intptr_t close_program_files_slot(intptr_t rcb, intptr_t flag, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t);

// The exit procedure's filter as an abnormal end runs it; putting the
// process's previous filter back.
void run_exit_procedure_filter(PCB* pcb);
void restore_exception_filter(PCB* pcb);

// The vector's form of dynamic CALL (slot 5).
intptr_t dynamic_call_slot(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t);

// The vector's form of an entry taking (block, service code, request).
template <auto Entry>
struct RequestSlot;
template <typename First, typename Request, int32_t (*Entry)(First*, int32_t, Request*)>
struct RequestSlot<Entry> {
  static intptr_t call(intptr_t block, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                       intptr_t) {
    return Entry(reinterpret_cast<First*>(block), static_cast<int32_t>(code), reinterpret_cast<Request*>(request));
  }
};
// The vector's form of the job date (slot 89).
intptr_t job_date_slot(intptr_t pcb, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
// The vector's form of the empty SYSERR service.
intptr_t syserr_slot(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);

// The routine-vector stub of `slot` (an entry of another deliverable), or
// null when the slot is not an imported entry.
VectorRoutine import_stub(int slot);
// True when the imported entry of `slot` can be found (loading its library).
bool import_present(int slot);
// An entry of another deliverable that runcore calls directly (not through
// the vector), found by name on first use; null while it is absent.
void* find_library_entry(const char* library, const char* entry);
// Forgets the direct entries that were not found, so that a new start of
// the runtime looks for them again (a library may have been installed).
void forget_missing_entries();
// The same for a library that is already loaded in the process; nothing is
// loaded for the lookup.
void* find_loaded_entry(const char* library, const char* entry);
// Unloads the libraries the stubs and direct calls loaded.
void release_imports();

}  // namespace runcore
