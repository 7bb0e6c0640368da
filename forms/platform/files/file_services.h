// The file services of the layer: names that may be local paths or URLs,
// folders, directory searches, standard I/O streams, error classes, file
// access through the URL access base library, downloads, the work folder
// and temporary files, and the search for a file with its local copy.
// Results are 0 for success and -1 for failure unless a line says more;
// the last argument is the caller's error word.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "forms/platform/printplatform.h"

// Every caller-supplied name buffer holds this many bytes.
inline constexpr uint32_t kZqPathBuffer = 1040;

// Names and paths. "\" and "/" both separate local names; "/" is the
// separator the layer writes.
PRINTPLATFORM_API int32_t ExZqFilUrlCheck(const char* name);
PRINTPLATFORM_API const char* ExZqFilGetPathCode();
PRINTPLATFORM_API const char* ExZqFilGetDirCode(const char* path, int32_t* url_length);
PRINTPLATFORM_API const char* ExZqFilGetDirName(const char* folders, char* entry);
PRINTPLATFORM_API int32_t ExZqFilFullpathCheck(const char* path);
PRINTPLATFORM_API void ExZqFilCreatePath(const char* folder, const char* name, const char* extension, char* path);
PRINTPLATFORM_API void ExZqFilSplitPath(const char* path, char* folder, char* name, char* extension, int32_t mode);
PRINTPLATFORM_API int32_t ExZqFilErrorChk(uint32_t error);

// Folders and directory searches (Windows error numbers).
PRINTPLATFORM_API int32_t ExZqFilCreateDirectory(const char* path, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilDeleteDirectory(const char* path, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilCheckDir(const char* path, uint32_t* error);
PRINTPLATFORM_API void* ExZqFilFindFirstFile(const char* pattern, char* name, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilFindNextFile(void* search, char* name, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilFindClose(void* search, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilDeleteFile(const char* path, uint32_t* error);

// Standard I/O streams (errno in the error word).
PRINTPLATFORM_API FILE* ExZqFilFOpen(const char* name, const char* mode, int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilFWrite(const void* buffer, uint32_t length, uint32_t* count, FILE* stream,
                                        int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilFRead(void* buffer, uint32_t length, uint32_t* count, FILE* stream, int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilFClose(FILE* stream, int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilSetvbuf(FILE* stream, char* buffer, int32_t mode, size_t size, int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilStat(const char* path, struct stat* status, int32_t* error);
PRINTPLATFORM_API int32_t ExZqFilGetFSize(const char* path, uint32_t* size, uint32_t* high, int32_t* error);

// Files through the URL access base library of the context. A handle is
// null or (void*)-1 on failure.
PRINTPLATFORM_API void* ExZqFilUrlCreateFile(ExZqTbl* context, const char* name, uint32_t mode, uint32_t share,
                                             uint32_t creation, uint32_t flags, int32_t use_parameters,
                                             uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlReadFile(ExZqTbl* context, void* buffer, uint32_t length, uint32_t* count,
                                             void* handle, void* overlapped, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlWriteFile(ExZqTbl* context, const void* buffer, uint32_t length, uint32_t* count,
                                              void* handle, void* overlapped, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlCloseHandle(ExZqTbl* context, void* handle, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlDeleteFile(ExZqTbl* context, const char* name, uint32_t reserved,
                                               uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlGetFileSize(ExZqTbl* context, void* handle, uint32_t* size, uint32_t* high,
                                                uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlSetFilePointer(ExZqTbl* context, int32_t distance, uint32_t method, void* handle,
                                                   int32_t* high, uint32_t* position, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilUrlSearchPath(ExZqTbl* context, const char* folders, const char* name,
                                               const char* extension, uint32_t length, char* buffer,
                                               char** file_part, int32_t use_parameters, uint32_t* error);

// Downloads and work files.
PRINTPLATFORM_API int32_t ExZqFilDownLoad(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation,
                                          uint32_t flags, const char* target, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilLocalCopy(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation,
                                           uint32_t flags, const char* target, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilSetContDownload(ExZqTbl* context, int32_t code);
PRINTPLATFORM_API int32_t ExZqFilGetTempPath(char* buffer, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqFilGetTempFile(const char* folder, const char* prefix, char* name, uint32_t* error);

// The search for a file and its local copy.
PRINTPLATFORM_API int32_t ZqFindFile(ExZqTbl* context, const char* folders, const char* name, char* result,
                                     uint32_t options, uint32_t* error);
PRINTPLATFORM_API int32_t ZqGetLocalFile(ExZqTbl* context, const char* const* folders, const char* name,
                                         const char* default_extension, char* found, const char* download_folder,
                                         const char* prefix, char* local, uint32_t options, uint32_t* error);
