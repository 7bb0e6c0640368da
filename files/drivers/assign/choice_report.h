// Reports of a file the file-system choice cannot place. Each is made once,
// here, through the I/O-error service; the driver then sees report flag
// 0x20 and the request's failure flags and goes to its OPEN failure path
// without reporting again.
#pragma once

#include <cstdint>
#include <string_view>

struct FileControlBlock;
struct PROGRAM_CONTROL_AREA;

namespace recdrivers {

inline constexpr int16_t kResultNotAssigned = 40;      // "NOT-ASSIGN"
inline constexpr int16_t kResultLibraryNotLoaded = 103; // "LOAD      "
inline constexpr int16_t kResultNameNotConverted = 127; // detail unchanged, extra "CNVER=0x..."
inline constexpr int16_t kResultInvalidAssign = 157;    // "INV-ASSIGN"

// `detail` is the 10-character detail text, or null to leave it; `extra`
// is shown with the report only (the caller's storage).
void report_choice_failure(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int16_t result, const char* detail,
                           std::string_view extra = {});

// "CNVER=0x%X " with the error code.
void report_name_not_converted(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, uint32_t error);

}  // namespace recdrivers
