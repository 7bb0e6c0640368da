// The call-frame sections of an image file (".eh_frame" and, when the
// file has it, ".debug_frame") as an index for the unwinder.
#pragma once

#include <libelf.h>

#include <memory>

#include "diagnostics/faultreport/unwind/call_frame_info.h"

namespace faultreport {

// Null when the image has neither section.
std::shared_ptr<const CallFrameIndex> read_frame_sections(Elf* elf);

}  // namespace faultreport
