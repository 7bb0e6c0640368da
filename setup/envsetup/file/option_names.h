// The option names the setup dialog offers for selection. Any other name may
// be typed in; the lists hold no kinds, defaults or sections.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace envsetup {

struct OptionName {
  std::u16string_view name;
  uint32_t flags;  // 1: Japanese, 2: English, 0x10-0x80: selection mask
};

inline constexpr uint32_t kJapaneseOption = 1;
inline constexpr uint32_t kEnglishOption = 2;
inline constexpr uint32_t kSelectionMask = 0x10;

const std::vector<OptionName>& main_option_names();
const std::vector<OptionName>& thread_option_names();

// The names offered for `language_bit` (1 Japanese, 2 English) under
// `selection_mask`, the thread names after them in multi-thread mode.
std::vector<std::u16string_view> offered_option_names(uint32_t language_bit, uint32_t selection_mask,
                                                      bool multi_thread);

}  // namespace envsetup
