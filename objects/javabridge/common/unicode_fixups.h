// The six characters that Java and the code pages of the system map to
// different code points: U+2016, U+2212, U+301C, U+00A2, U+00A3, U+00AC are
// Java's forms of U+2225, U+FF0D, U+FF5E, U+FFE0, U+FFE1, U+FFE2, which the
// code pages map. Text passes through these fix-ups on its way between them.
#pragma once

#include <string>

namespace javabridge {

// Java's forms to the code page's, and back, up to the first U+0000.
void fix_unicode_for_sjis(std::u16string& text);
void fix_unicode_from_sjis(std::u16string& text);

}  // namespace javabridge
