// libaclhelper.so: rewrites the access lists of files, folders and
// settings-store keys so that the administrators' group has full access and
// everyone else one of three rights: FULL, READ or CRYP (read and write
// without delete). On this system an access list is a POSIX ACL: the
// administrators are a group entry (COBPLAT_ACL_ADMIN_GID, default 0),
// everyone is the "other" entry, the entries for new objects of a folder are
// its default ACL, and a key's list is that of the settings store's files,
// which hold every key of the local machine.
//
// "other" never gets write access: where FULL or CRYP would give everyone
// write, the write part goes to the group that COBPLAT_ACL_WRITE_GROUP names
// (a group name or number), when one is set, and the walks' log says once
// that it was withheld.
#pragma once

#include <stdint.h>

#define ACLHELPER_API extern "C" __attribute__((visibility("default")))

#define ACL_MESSAGE_SIZE 1024

struct AclCommand {
  int32_t argumentCount;  // 4 (a program name, the right, the kind, the target) unless prechecked
  char** arguments;
  int32_t resultCode;     // out: 0, or 1-9
  char* message;          // out: the failure's message, at most ACL_MESSAGE_SIZE bytes with its NUL
  int32_t line;           // out: the step that failed
  uint8_t prechecked;     // 1: count, system, key and volume checks were made by the caller
};

struct FolderRules {
  int32_t extensionCount;
  char** extensions;  // without the dot
  int32_t folderCount;
  char** folders;
};

struct FolderRequest {
  uint8_t kind;           // 4
  int32_t baseLength;     // length of the top folder's path
  char* folder;
  FolderRules* rules;
  uint8_t presetRight;    // 1: FULL for this folder and everything below it
  uint8_t prechecked;
  int32_t log;            // descriptor of the log file
  uint32_t* countOnly;    // not null: only count the objects into it
  uint32_t* processed;
  void* progressWindow;   // gets a paint message before each object; may be null
  int32_t cryp;           // 1: CRYP for every object
};

struct KeyRequest {
  uint8_t kind;  // 1
  char* key;     // below the local machine's root
  uint8_t prechecked;
  int32_t log;
  uint32_t* countOnly;
  uint32_t* processed;
  void* progressWindow;
  int32_t cryp;  // 1: CRYP, else READ
};

// One object; 1 when the rewrite was attempted, the message's length when
// the request was refused. Callers look at resultCode.
ACLHELPER_API int32_t aclhelper(AclCommand* command);
// A folder and everything below it; 1.
ACLHELPER_API int32_t change_folder(FolderRequest* request);
// A key and all its subkeys; 0 when the key cannot be opened, else 1.
ACLHELPER_API int32_t change_key(KeyRequest* request);
// Just after the n-th `character` of `text`; with fewer, the text's end when
// `end_flag` is 1 and there are n - 1 of them, else null.
ACLHELPER_API char* ysch(char* text, int32_t character, int32_t n, int32_t end_flag);
// 1 when `path` begins with a root ("\\server\share", "X:\" or "/"), with
// `rest` after it; else 0 and `rest` unchanged.
ACLHELPER_API int32_t ygetdirn(char* path, char** rest);
