// The face names overlay text falls back on and the special font families
// overlays name, in the ANSI code page (converted once from their UTF-8 form).
#pragma once

namespace backdrop::paint::faces {

const char* courier_new();   // "Courier New"
const char* mincho();        // "ＭＳ 明朝"
const char* gothic();        // "ＭＳ ゴシック"
// The special family of font type 2 to 4: "ＶＺ特殊２１１" to "ＶＺ特殊２１３"
// (`two_hundreds`) or "ＶＺ特殊１１１" to "ＶＺ特殊１１３"; null for other types.
const char* special_family(int font_type, bool two_hundreds);

}  // namespace backdrop::paint::faces
