// The file operations of the read and write entries that are not exported:
// the search for a file (local or URL), the access test and the attribute
// query, and the handles of the fcs entries.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace formdefs {

// 0 when the URL access library finds the file, else -209. Only the answer
// counts; the path found is not used.
int32_t fcsexists(const char* name, VuxPara* parameters);
// The open failure code of fcsopenfile for a system error (a Windows
// number): -209 not found, -212 bad path, -218 access denied, ...
int32_t fcsopencode(uint32_t system_error);
// The access test of the URL access library (mode 2 asks for reading): -1
// when the name cannot be used.
int32_t fcsaccess(const char* name, int32_t mode);

// Attribute bits of the attribute query.
inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeNormal = 0x80;
inline constexpr uint32_t kNoAttributes = 0xFFFFFFFF;
// The attributes of a local name: a folder is a directory, a regular file
// normal, anything else (a device, a
// FIFO, a socket) a system file; kNoAttributes with the reason in the
// thread's last error (a Windows number) when the name has none.
uint32_t fcsattributes(const char* name);

}  // namespace formdefs
