// The process dump: an ELF core file of the failed process written from
// the attachment (a status note per thread, the process information, the
// saved fault's signal information, the auxiliary vector, the mapped
// files, and the readable mappings' memory). gdb and eu-readelf read it.
// The file is written under a temporary name beside the target, owner
// only, and renamed when complete, so a failed dump leaves nothing.
#pragma once

#include <cstdint>
#include <string>

namespace faultreport {

// A DumpWriter: true when `path` was written, else false with errno.
bool write_core_dump(const std::string& path, uint32_t* error);

}  // namespace faultreport
