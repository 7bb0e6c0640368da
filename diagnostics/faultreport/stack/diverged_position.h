// The diverged position of a COBOL statement: where control branched from
// into the code range that holds it (a PERFORM range's return, for one),
// as the range's two items in the program's frame tell it.
#pragma once

#include <cstdint>
#include <optional>

#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/stack/source_position.h"

namespace faultreport {

// The statement before the return address that the code range record of
// `place` keeps in frame `frame`, for the position at `offset`; nothing
// when the range has none or its items do not lead to one. `nested`
// becomes the program of that statement when it is a nested program.
// Engine code.
std::optional<SourcePosition> find_diverged_position(const ProgramPlace& place, uint32_t offset, uint64_t frame,
                                                     debugengine::prg_node*& nested);

}  // namespace faultreport
