// The medium table `MEDT` of a session: the forms it has used, kept so that
// switching back to a form does not read its file again, and the tables the
// application registers as media. A header and count nodes in one block;
// every node is on the free list or on the in-use list.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

enum MediumState : uint8_t { kMediumLoaded = 1, kMediumKept = 2, kMediumRegistered = 3 };

struct MedtEntry {
  char name[kNameBuffer];
  void* medium;             // the loaded medium (its access table)
  MedtEntry* previous;
  uint8_t state;
  MedtEntry* next;
  uint8_t loader_data[12];  // the loader's own
};

struct Medt {
  char eye_catcher[5];      // "MEDT"
  MemHandle handle;
  MedtEntry* free_head;
  MedtEntry* free_tail;
  MedtEntry* used_head;
  MedtEntry* used_tail;
  uint16_t count;
  int32_t error_kind;
  int32_t error_detail;
  const char* media_folder;
  const char* folder_list;
  const char* suffix_setting;
  uint16_t flags;           // 0x8000: search every suffix
  uint32_t mode_flags;      // bit 0 always; bit 1 opened in medium mode
  uint8_t conv_switch;      // 1 when the printer information converts no code
  uint8_t code_info[8];     // code kind, subkind, output kind, input code character, 0, two characters, 0
  uint16_t option;
  Zelct* session;
  ZqErrCtx* error_context;
  uint32_t sia;
  MedtEntry* nodes;
  char last_file[kNameBuffer];  // the path of the last form file the loader found
};

// What the form loader does on the table's nodes: find a medium, load it
// from its file, register an application table, unlink a node, and read a
// loaded medium. The engine's form loading installs its own; the default
// loads nothing (every form is "not found") and keeps registered tables.
struct MediumLoader {
  // 0 loaded, 1 found, 2 found and already current; negative on failure
  // with the table's error kind and detail set.
  int32_t (*find_or_load)(Medt* medt, const char* name);
  MedtEntry* (*find)(Medt* medt, const char* name);
  // 0, or -1 (error kind set), -2 no free node, -3 the code is set in the context.
  int32_t (*register_table)(Medt* medt, const char* name, void* table);
  int32_t (*unlink)(Medt* medt, MedtEntry* entry);
  void (*release)(void* medium);
  void* (*constants)(void* medium);
  uint32_t (*record_image_size)(void* medium);
  void (*drop_latest)(Medt* medt);
};

// The loader installed.
const MediumLoader& medium_loader();
// Installs a loader (null: the default); the previous one is returned.
const MediumLoader* set_medium_loader(const MediumLoader* loader);
// The loader of the form files.
const MediumLoader& default_medium_loader();

struct MediumCodes {
  uint8_t conv_switch;
  uint8_t code_kind;
  uint8_t code_subkind;
  uint8_t out_kind;
  char code_char;
  char code_chars[2];
  uint16_t option;
};

// Releases every medium in use and frees the table.
void medium_table_release(Zelct* session);

// The path (or URL) of the last form file the loader found, empty when it
// has found none since the table was made or cleared.
const char* PMedLastFile(const Medt* medt);
// Forgets the last form file found.
void PMedClearLastFile(Medt* medt);
// What the loader calls with each file it finds; a path longer than the
// buffer keeps its first 1,039 bytes.
void set_last_file(Medt* medt, const char* path);

}  // namespace formengine

using formengine::Medt;

extern "C" {
// Makes the session's medium table for `count` media, its folder, suffix and codes.
int32_t zqccm101_medts(ZqErrCtx* ctx, formengine::Zelct* session, uint16_t count, const char* media_folder,
                       const char* suffix_setting, const formengine::MediumCodes* codes);
// Makes the named medium current, loading its form when it is not in the table.
int32_t zqccm100_mcntl(ZqErrCtx* ctx, formengine::Zelct* session, const char* name);
// Registers a caller's form table under the name, releasing a medium loaded by that name.
int32_t zqccm102_ument(ZqErrCtx* ctx, Medt* medt, const char* name, void* table, formengine::Zelct* session);
// Deletes the caller's form table registered under the name.
int32_t zqccm103_umdel(ZqErrCtx* ctx, formengine::Zelct* session, const char* name);
}
