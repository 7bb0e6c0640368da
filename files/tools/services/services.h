// The utility's internal services: the ones the commands, the argument
// parser and the file access use but the window programs do not call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/tools/filetools.h"

namespace filetools {

// ----- Calling program's code set ----------------------------------------------
// The runtime core's answer for the program running on this thread, mapped:
// selector 0 gives 1 (Unicode program), 4 (EBCDIC-type program) or 0;
// other selectors 1, 4, 2 (big-endian national data) or 0. 0 when the
// runtime core is not loaded in the process.
int32_t QueryProgramCodeSet(int32_t selector);
int32_t ProgramCharacterKind();
bool NationalBigEndian();
inline constexpr int32_t kUnicodeProgram = 1;
inline constexpr int32_t kEbcdicProgram = 4;
// Tests put a stand-in in place of the runtime core's query; null restores it.
using CodeSetQuery = int32_t (*)(int32_t selector);
void set_code_set_query(CodeSetQuery query);

// ----- The maker's code set ------------------------------------------------------
// One conversion between the PC code (Shift-JIS) and YMK: direction "JE"
// (to YMK) or "EJ"; binds and frees the conversion library around it.
// `length` receives the bytes written (0 on failure). False when a library
// or an entry is missing or the conversion fails.
bool ConvertYmkOnce(const char* source, int32_t source_length, char* target, int32_t capacity,
                    int32_t* length, const char* direction);
// Tests name other conversion libraries (to see them missing); empty
// restores the real names.
void set_ymk_library_names(std::string text_library, std::string character_library);

// ----- Caller message areas ------------------------------------------------------
inline constexpr size_t kMessageAreaSize = 1024;
// Writes `text` (ANSI) into a caller's 1,024-byte message area in the
// calling program's code set, cut at a character boundary so that it and
// its terminator fit.
void StoreAreaText(std::string_view text, char* area);
// The same with a byte limit of its own (FU0MESS's caller mode).
void store_area_text_within(std::string_view text, char* area, size_t limit);
// A COBOL subroutine enters the area of the call in progress on its thread
// before it calls a command and withdraws it afterwards; a "-b" value is
// accepted only when it names that area.
void EnterCallerMessageArea(char* area);
void WithdrawCallerMessageArea();
bool IsEnteredCallerMessageArea(uintptr_t address);

// ----- The file manager lock -------------------------------------------------------
// Takes the file manager's process mutex without a time limit; when it is
// not had, says why in `area` (caption 356 abandoned, 355 other) when given.
bool TakeFileManagerLock(int32_t operation_text, char* area);

// ----- File names --------------------------------------------------------------------
inline constexpr int32_t kMaxFieldName = 1040;
// A COBOL file-name field to a terminated file name: 1 converted, 0 refused
// (a refused field is copied unchanged so that a builder may pass it on).
int32_t FieldToFileName(const char* field, int32_t length, char* output, int32_t capacity, int32_t* output_length);
// Position of the n-th comma outside double quotes, or -1.
int32_t FindSeparatorComma(const char* text, int32_t length, int32_t n);
// Length of a name that ends at the first blank outside double quotes (or
// at its terminator with @ZEV_TERMINATE_FILE_NAME "NULL").
int32_t TerminatedNameLength(const char* name);

// ----- Caption texts -------------------------------------------------------------------
// Caption text `id`; empty when missing.
std::string caption_text(int32_t id);
// Tests name other message libraries (to see them missing); empty restores.
void set_message_library_names(std::string message_library, std::string caption_library);

// ----- Memory registry ---------------------------------------------------------------
// The number of pages the registry holds.
int registry_page_count();

}  // namespace filetools
