// Character devices and ports used as sequential files: they are read and
// written a buffer at a time, without blocking, locking or positioning.
#pragma once

#include <cstdint>

#include "files/manager/os/os_file.h"

namespace filekeeper {

inline constexpr FmResultCode kFmPortRefused = 0xFFFF0C30;
inline constexpr FmResultCode kFmPortErrorClass = 0x0C30;  // | (line error flags << 16)

// Writes the whole buffer to the device (a port first lets its output
// queue drain). 0x24 when fewer bytes went out.
FmResultCode os_device_write(OsFile& file, const void* buffer, uint16_t count);
// Reads into the buffer; `count` is the room on entry and the bytes read
// on return. A port reads until the room is full or a chunk begins with a
// carriage return or line feed; a terminal until the room is full or a read
// gives nothing; any other device once.
FmResultCode os_device_read(OsFile& file, void* buffer, uint16_t& count);

}  // namespace filekeeper
