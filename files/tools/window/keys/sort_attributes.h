// The attributes a sort key may have, as the sort key dialog offers them,
// with the type word each gives the sort command's key option.
#pragma once

#include <span>
#include <string_view>

namespace filetoolwin {

struct SortAttribute {
  std::string_view text;       // as the dialog lists it and the key list keeps it
  std::string_view type_word;  // the sort option's type
};

// The 15 attributes in the dialog's order.
std::span<const SortAttribute> sort_attributes();

// The row of an attribute text, or -1.
int sort_attribute_row(std::string_view text);

// Rows the dialog treats on their own: fixed lengths, and the bit item
// whose length counts bits.
inline constexpr int kComp1Row = 10;
inline constexpr int kComp2Row = 11;
inline constexpr int kBitRow = 14;

}  // namespace filetoolwin
