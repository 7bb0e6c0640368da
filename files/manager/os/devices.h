// Character devices and ports used as sequential files: they are read and
// written a buffer at a time, without blocking, locking or positioning.
#pragma once

#include <cstdint>
#include <functional>

#include "files/manager/os/os_file.h"

namespace filekeeper {

inline constexpr FmResultCode kFmPortRefused = 0xFFFF0C30;
inline constexpr FmResultCode kFmPortErrorClass = 0x0C30;  // | (line error flags << 16)

// Opens the port named by the OsFile's working name (without its colon)
// with the line settings of its profile entry; 0xFFFF0C30 when the system
// refuses the name.
FmResultCode os_open_port(OsFile& file, uint32_t& device_flags);
// Writes the whole buffer to the device (a port first lets its output
// queue drain). 0x24 when fewer bytes went out.
FmResultCode os_device_write(OsFile& file, const void* buffer, uint16_t count);
// Reads into the buffer; `count` is the room on entry and the bytes read
// on return. A port reads until the room is full or a chunk begins with a
// carriage return or line feed; a terminal until the room is full or a read
// gives nothing; any other device once.
FmResultCode os_device_read(OsFile& file, void* buffer, uint16_t& count);

// What runs around a wait of a port (its output queue, its input), so that
// the wait does not hold the file manager's mutex; installed by the request
// layer, which keeps the current request aside meanwhile.
using DeviceWaitAround = void (*)(const std::function<void()>& wait);
void set_device_wait_around(DeviceWaitAround around);

}  // namespace filekeeper
