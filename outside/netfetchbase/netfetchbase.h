// netfetchbase: files named by local paths or by URLs, with Win32-like
// calls. Local names go to the platform's files; URLs (and every name when
// the settings block names a CGI path) go to the URL access library's
// VuxUrl* entries. Failures leave a Windows error number in the thread's
// last error (platform/os/errors/system_error.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/platform/printplatform.h"

// Whether the library reads `name` through URL access rather than as a
// local file: a CGI path in the parameters does, and so does a name with a
// scheme ("x://", two or more characters before it).
inline bool vux_reads_through_urls(const char* name, const VuxPara* block) {
  if (block != nullptr && block->cgi_path != nullptr && *block->cgi_path != '\0') return true;
  const std::string_view text(name);
  const size_t colon = text.find("://");
  return colon != std::string_view::npos && colon > 1;
}

#define NETFETCHBASE_API extern "C" __attribute__((visibility("default")))

NETFETCHBASE_API void* VuxCreateFile(const char* name, uint32_t access, uint32_t share, void* security,
                                     uint32_t creation, uint32_t flags, void* template_file, VuxPara* block);
NETFETCHBASE_API int32_t VuxReadFile(void* handle, void* buffer, uint32_t length, uint32_t* done, void* overlapped);
NETFETCHBASE_API int32_t VuxWriteFile(void* handle, const void* buffer, uint32_t length, uint32_t* done,
                                      void* overlapped);
NETFETCHBASE_API int32_t VuxCloseHandle(void* handle);
NETFETCHBASE_API uint32_t VuxSetFilePointer(void* handle, int32_t distance, int32_t* high, uint32_t method);
NETFETCHBASE_API uint32_t VuxGetFileSize(void* handle, uint32_t* high);
NETFETCHBASE_API uint32_t VuxSearchPath(const char* folders, const char* name, const char* extension,
                                        uint32_t length, char* buffer, char** file_part, VuxPara* block);
NETFETCHBASE_API int32_t VuxDeleteFile(const char* name);
NETFETCHBASE_API void* VuxCreateFileAsFile(const char* source, uint32_t access, uint32_t share, void* security,
                                           uint32_t creation, uint32_t flags, void* template_file, VuxPara* block,
                                           const char* target);
// The access test: -1 when the file cannot be used (mode 2 asks for
// reading), else 0.
NETFETCHBASE_API int32_t VuxAccess(const char* name, int32_t mode);
