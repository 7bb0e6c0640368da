// The modules of a running process, registered from its maps: each image
// is read from the very file that is mapped (procfs map_files, else the
// path when its device and inode still match the mapping), so a file
// replaced after loading is not read as the module.
#pragma once

#include <cstdint>

#include "diagnostics/faultreport/modules/module_record.h"
#include "diagnostics/faultreport/modules/process_maps.h"

namespace faultreport {

// Detail codes of a failed registration (result kSystemFailure).
enum : int32_t {
  kDetailModuleOpen = 22938,
  kDetailModuleUnusable = 22939,
  kDetailModuleMap = 22940,
  kDetailModuleOther = 22941,
};

// Registers one mapped image: 0; kModuleNoFileName for an image without a
// path; kSystemFailure with a detail code.
int32_t register_mapped_module(ModuleList& modules, uint32_t process_id, const MappedImage& image, int32_t& detail);

// Brings the list in line with the maps: images not yet known are
// registered (those that fail are passed over), records of images no
// longer mapped are dropped. false when the maps cannot be read.
bool refresh_modules(ModuleList& modules, uint32_t process_id);

}  // namespace faultreport
