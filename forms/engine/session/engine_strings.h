// The engine library's string table: window class names and the entry
// names of the libraries it binds.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kOverlayLineString = 202;
inline constexpr uint32_t kOverlayRectangleString = 203;
// The bar code library's entries in their binding order, then the postal
// bar code library's.
inline constexpr uint32_t kBarEntryStrings[] = {108, 109, 113, 114, 210, 211, 212, 213, 214,
                                                220, 221, 222, 230, 231, 240, 241, 242};
inline constexpr uint32_t kPostEntryStrings[] = {135, 136};
// The overlay loader's entries in their binding order, then the driver
// form library's.
inline constexpr uint32_t kOverlayLoaderStrings[] = {115, 116, 117, 118, 119, 120, 121, 122, 123,
                                                     124, 125, 126, 127, 128, 129, 130, 132, 133};
inline constexpr uint32_t kDriverFormStrings[] = {151, 152, 153};

// The text of a string resource; null for a number the table lacks.
const char* engine_string(uint32_t id);

}  // namespace formengine
