// Reading printer information files into memory, INCLUDE, the five lists
// and the table's URL access settings.
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// A loaded file: one zero-filled block of the file size plus 63 bytes that
// holds this header, then the file's bytes and 8 line feeds. `length`
// counts the bytes and the line feeds.
struct PinfFileBuffer {
  char eye_catcher[8];   // "PRTFILE"
  MemHandle handle;      // the block's own handle
  uint32_t length;
  char* text() { return reinterpret_cast<char*>(this + 1); }
};
inline constexpr uint32_t kFileBufferSlack = 63;
inline constexpr uint32_t kClosingLineFeeds = 8;
static_assert(sizeof(PinfFileBuffer) + kClosingLineFeeds <= kFileBufferSlack);

// Finds the file (name, ".suffix" when the suffix is not empty; ZELDDIR
// first when the search flag is 1, then the folder list and the default
// search), writes where into `found` (1,040 bytes) and reads it whole. Null
// with out-code 21 (not found), 11 or 10 (by the error's class), or 20 (any
// other error, a size the block cannot hold, a short read).
PinfFileBuffer* pinf_load_file(void* reserved, const char* name, const char* folders, const char* suffix,
                               int32_t search_flag, char* found, int32_t* out_code, ExZqTbl* context);
// Frees a loaded file's block; null is ignored.
void pinf_free_file(PinfFileBuffer* buffer);
// The out-code of a file error word by its class: 11 disk full, 10 memory
// or resources, 20 the rest.
int32_t pinf_file_error(uint32_t error);

// Whether a file found under `found` came through the URL access library's
// network side: a URL, or any name while a CGI path is set.
bool pinf_found_by_url(ExZqTbl* context, const char* found);

// Lists and INCLUDE: 0, or -1 with the out-code (10 memory; an include also
// 21, 11 or 20 from its load). A list past 32,767 entries drops the value.
int32_t pinf_list_append(PrintInfTbl* table, const char* value, int32_t* out_code, PinfListId list);
// Lists an INCLUDE name, then loads that file and parses it into the table.
int32_t pinf_include_file(PrintInfTbl* table, const char* name, int32_t* out_code);
// Frees every list of the table and empties them.
void pinf_free_lists(PrintInfTbl* table);
// The list a keyword index collects into, or -1.
int32_t pinf_list_of_keyword(int32_t index);

// UNICODEN (wide false) and UNICODEW lines; 0, 10 (memory: the parse
// stops), 50 or 52 (the width tables refused the font).
int32_t pinf_unicode_line(PrintInfTbl* table, bool wide, std::string_view rest);
// Frees the table's character width tables and forgets them.
void pinf_free_width_tables(PrintInfTbl* table);

// Points the table's URL settings at its text values, takes the caller's
// settings (or only its CGI path) into the keywords and registers the
// settings with the table's context.
void pinf_apply_vux_params(PrintInfTbl* table, const VuxPara* caller, const char* cgi_path, int32_t* out_code);
// PRTID's default: the name part (with its extension) of the open's name.
void pinf_keep_file_name(PrintInfTbl* table, const char* file_name);

}  // namespace printerinfo
