// Finding a form file by folder list and suffix, and classifying it by its
// first bytes.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/platform/files/file_services.h"

namespace formengine::medium_list {

// A form file larger than this is refused (error kind -8), never read.
inline constexpr uint32_t kFormFileLimit = 64u << 20;

enum FileClass : int32_t { kBinaryMedium = 1, kHighFirstByte = -1, kOtherFile = -2 };

// A file's class by its head: binary medium (bytes 4 to 7: 0 0 0 1), first byte 0x80-0x8F, other.
FileClass classify(const uint8_t* head, uint32_t length);

// Searches one folder of the list with every suffix in order. `*cursor`
// walks the folder list; `*used_up` is set when nothing is left to try.
// 1 found (`path` holds it), 0 not found here.
int32_t search_folder(Medt* medt, ExZqTbl* context, const char* name, const char** cursor, bool* used_up,
                      char* path);

// Opens, sizes and reads the head of a found file: its class, or 0 with the
// error pair set (-6 open, -7 size, -8 read or over the limit).
int32_t read_class(ExZqTbl* context, const char* path, form_model::MediumError* error);

// A form named by a URL is read from a work copy: the copy's path in
// `local`, or false (error kind -6) when it cannot be fetched. The caller
// deletes the copy with `drop_work_copy`.
bool work_copy(ExZqTbl* context, const char* url, char* local, form_model::MediumError* error);
// Deletes the work copy at `local` (nothing for an empty path).
void drop_work_copy(ExZqTbl* context, const char* local);

}  // namespace formengine::medium_list
