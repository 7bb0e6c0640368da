// Registering one module from its image file: the section ranges, the
// COBOL program areas ("$" + program ID + ".CODE" and its kin), the
// function symbols and the exports of an ELF x86-64 file.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/faultreport/modules/module_record.h"

namespace faultreport {

// Reads the open image `fd` (which stays open) loaded at `image_base` and
// stores its record under folder and name: a record of the same folder and
// name is filled again, else one is appended. 0, also for a file that is no
// usable image (its record has no symbol data); kModuleDropped when a
// module with COBOL programs lacks its code, data or read-only section (no
// record is kept); kModuleMapFailed when the file cannot be read as an
// image at all; kModuleNameFailed without a name.
int32_t register_module_image(ModuleList& modules, const std::string& name, const std::string& folder, int fd,
                              uint64_t image_base);

// The same over the bytes of an image (the fuzz target's way in).
int32_t register_module_bytes(ModuleList& modules, const std::string& name, const std::string& folder,
                              const void* bytes, std::size_t size, uint64_t image_base);

// Drops the record of the module loaded at `image_base`: 0 or kModuleNotFound.
int32_t remove_module(ModuleList& modules, uint64_t image_base);

}  // namespace faultreport
