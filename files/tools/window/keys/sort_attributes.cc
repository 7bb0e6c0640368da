/*
 * Holds the fixed table of sort key attributes and finds a row by its exact text, case and spaces
 * included. A row's index is its identity: the dialog uses it as the combo box selection, and the
 * header's row constants depend on it.
 */
#include "files/tools/window/keys/sort_attributes.h"

namespace filetoolwin {
namespace {

constexpr SortAttribute kAttributes[] = {
    {"PIC X()", "ASC"},
    {"PIC N()", "UCS"},
    {"PIC 9()", "AZD"},
    {"PIC 9() LEADING", "ALO"},
    {"PIC 9() TRAILING", "AZD"},
    {"PIC 9() LEADING SEPARATE", "ALS"},
    {"PIC 9() TRAILING SEPARATE", "ATS"},
    {"PIC 9() PACKED DECIMAL", "PDL"},
    {"PIC 9() BINARY", "FBI"},
    {"PIC 9() COMP", "FBI"},
    {"COMP-1", "IFL"},
    {"COMP-2", "IFL"},
    {"PIC 9() COMP-5", "FBI86"},
    {"PIC 1()", "ASC"},
    {"PIC 1() BIT", "BIT"},
};

}  // namespace

std::span<const SortAttribute> sort_attributes() { return kAttributes; }

int sort_attribute_row(std::string_view text) {
  for (size_t row = 0; row < std::size(kAttributes); ++row) {
    if (kAttributes[row].text == text) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace filetoolwin
