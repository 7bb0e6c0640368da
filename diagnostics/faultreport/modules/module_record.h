// The module table of the failed process: one record per loaded image,
// with its four section ranges, the symbols inside them and its exports,
// and the description of an address by module, section and symbol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace faultreport {

class CallFrameIndex;

// Section types, in the order the ranges are searched.
enum : int32_t { kSectionCode = 0, kSectionData = 1, kSectionReadOnly = 2, kSectionUninitialised = 3 };
inline constexpr int32_t kSectionCount = 4;
inline constexpr int32_t kSectionOutside = 999;  // inside the image, in none of the four

enum class SymbolKind : int32_t { kCobolProgram = 1, kFunction = 2 };

struct SectionSymbol {
  std::string name;
  SymbolKind kind;
  uint64_t start;
  uint64_t size;       // a COBOL program area's size
  uint64_t raw_value;  // a function symbol's value in the file
};

struct SectionEntry {
  bool present = false;
  uint64_t start = 0;
  uint64_t end = 0;  // inclusive
  std::vector<SectionSymbol> symbols;  // by start; equal starts in arrival order
};

struct ExportEntry {
  std::string name;
  uint64_t address;
  uint32_t ordinal;  // the position in the dynamic symbol table
  bool data = false;  // a data object, not code
};

struct ModuleRecord {
  std::string name;    // empty: a placeholder
  std::string folder;  // ends with '/'
  uint64_t image_base = 0;  // where the image's first byte lies
  uint64_t load_bias = 0;   // added to the file's addresses
  uint64_t image_end = 0;   // one past its last loaded byte
  SectionEntry sections[kSectionCount];
  std::vector<std::string> object_names;
  uint32_t cobol_symbols = 0;    // in the code section's list
  uint32_t function_symbols = 0;
  bool has_symbols = false;  // the file has a symbol table
  bool stripped = false;     // it has none
  std::vector<ExportEntry> exports;  // by address; equal addresses in table order
  std::shared_ptr<const CallFrameIndex> frames;  // its call-frame information, or null
};

using ModuleList = std::vector<ModuleRecord>;

// An address described, or (for resolving) the place asked for.
struct AddressDescriptor {
  std::string module_name;
  std::string module_folder;
  std::string cobol_symbol;
  std::string other_symbol;
  std::string export_name;
  int32_t section_type = kSectionOutside;
  uint64_t address = 0;
  uint64_t symbol_offset = 0;
  uint64_t export_offset = 0;
  uint64_t code_offset = 0;
};

// Results of the module operations.
enum : int32_t {
  kModuleNotFound = -7,
  kNoObjectNames = -11,
  kNoAddress = -3,
  kBelowSymbols = -4,
  kSymbolNotFound = -15,
  kBadArgument = -1,
  kOffsetBeyondSymbol = -27,
  kModuleDropped = -1001,
  kModuleMapFailed = -1002,
  kModuleNameFailed = -1007,
  kModuleNoFileName = -1010,
  kSystemFailure = -25,
};

}  // namespace faultreport
