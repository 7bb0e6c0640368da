// The conversions from and into YMK mixed text ("ymkkana" the kana set,
// "ymkascii" the ASCII set), done with the YMK tables rather than the
// code-set converters.
#pragma once

#include <memory>
#include <string_view>

#include "outside/iconvbridge/text_paths.h"

namespace iconvbridge {

// YMK into "sjis", "U90", "jiskana8", "S90", "UCS2", "UCS2LE" or "UTF8";
// null for another target.
std::unique_ptr<TextPath> open_ymk_source_path(bool kana, std::string_view to);
// "sjis" or "U90" into YMK; null for another source.
std::unique_ptr<TextPath> open_ymk_target_path(bool kana, std::string_view from);

}  // namespace iconvbridge
