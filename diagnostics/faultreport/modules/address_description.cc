/*
 * Answers lookups over the module table in both directions. describe_address finds the module and
 * section, then symbol_of picks a symbol and describe_export the nearest export; resolve_address
 * goes from a program name and offset back to an address. The address scans stop at the first
 * start above the address, so symbol and export lists must be sorted by address. The module list
 * itself is only read here.
 */
#include "diagnostics/faultreport/modules/address_description.h"

#include <cxxabi.h>
#include <strings.h>

#include <cstdlib>
#include <memory>

namespace faultreport {

namespace {

// The end address counts as inside a section, unlike image_end in describe_address, which is
// exclusive.
bool encloses(const SectionEntry& section, uint64_t address) {
  return section.present && section.start <= address && address <= section.end;
}

// The last entry of `kind` at or below the address, else the list's first.
const SectionSymbol* last_at_or_below(const std::vector<SectionSymbol>& symbols, SymbolKind kind, uint64_t address) {
  // The list must not be empty. The fallback entry may be of the other kind or start above the
  // address, which is why symbol_of checks the program it gets back before using it.
  const SectionSymbol* found = nullptr;
  for (const SectionSymbol& symbol : symbols) {
    if (symbol.start > address) break;
    if (symbol.kind == kind) found = &symbol;
  }
  return found != nullptr ? found : &symbols.front();
}

// The symbol of step 2: a COBOL area within its size, else the nearest
// function below; kBelowSymbols when the list begins above the address.
int32_t symbol_of(const std::vector<SectionSymbol>& symbols, uint64_t address, const SectionSymbol*& symbol) {
  symbol = nullptr;
  // A section without symbols is no error: the caller still reports module and section, just no
  // symbol.
  if (symbols.empty()) return 0;
  const SectionSymbol& first = symbols.front();
  if (first.kind == SymbolKind::kCobolProgram && first.start > address) return kBelowSymbols;
  const SectionSymbol* program = last_at_or_below(symbols, SymbolKind::kCobolProgram, address);
  // The start is compared first so that the unsigned subtraction cannot wrap. An area at 0x1000 of
  // size 0x200 holds 0x11FF but not 0x1200, and an area of size 0 holds nothing.
  if (program->kind == SymbolKind::kCobolProgram && address >= program->start &&
      address - program->start < program->size) {
    symbol = program;
    return 0;
  }
  if (first.kind == SymbolKind::kFunction && first.start > address) return kBelowSymbols;
  // Functions are entered with size 0, so there is no upper bound to test: the nearest start below
  // is taken however far away it is.
  symbol = last_at_or_below(symbols, SymbolKind::kFunction, address);
  return 0;
}

void describe_export(const ModuleRecord& module, AddressDescriptor& where) {
  const ExportEntry* nearest = nullptr;
  for (const ExportEntry& entry : module.exports) {
    if (entry.address > where.address) break;
    // The strict comparison keeps the first of several exports that share an address.
    if (nearest == nullptr || entry.address > nearest->address) nearest = &entry;
  }
  if (nearest == nullptr) return;
  where.export_name = nearest->name;
  where.export_offset = where.address - nearest->address;
}

}  // namespace

std::string readable_symbol(const std::string& name) {
  if (!name.starts_with("_Z")) return name;
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; on failure the name
  // is returned unchanged.
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
  return status == 0 && plain != nullptr ? std::string(plain.get()) : name;
}

int32_t describe_address(const ModuleList& modules, AddressDescriptor& where) {
  // Everything except the address is cleared before the search, so a failed lookup leaves no
  // fields from an earlier use of the descriptor.
  const uint64_t address = where.address;
  where = AddressDescriptor{};
  where.address = address;
  if (address == 0) return kNoAddress;
  const ModuleRecord* module = nullptr;
  int32_t type = kSectionOutside;
  for (const ModuleRecord& candidate : modules) {
    // Modules are tried in list order and the first enclosing section wins; type then indexes the
    // section table.
    for (int32_t section = 0; section < kSectionCount && module == nullptr; ++section)
      if (encloses(candidate.sections[section], address)) {
        module = &candidate;
        type = section;
      }
    if (module != nullptr) break;
  }
  if (module == nullptr) {
    // An address between or outside the recorded sections can still lie in the image. It then gets
    // module and export but no symbol, with type left at kSectionOutside. Records of unusable
    // images have image_end equal to image_base and cannot match here.
    for (const ModuleRecord& candidate : modules)
      if (!candidate.name.empty() && candidate.image_base <= address && address < candidate.image_end) {
        module = &candidate;
        break;
      }
    if (module == nullptr) return kNoAddress;
  }
  const SectionSymbol* symbol = nullptr;
  if (type != kSectionOutside) {
    // This returns before any field is filled, so kBelowSymbols tells the caller nothing about the
    // module.
    if (int32_t result = symbol_of(module->sections[type].symbols, address, symbol); result != 0) return result;
  }
  where.module_name = module->name;
  where.module_folder = module->folder;
  where.section_type = type;
  if (symbol != nullptr) {
    (symbol->kind == SymbolKind::kCobolProgram ? where.cobol_symbol : where.other_symbol) = symbol->name;
    where.symbol_offset = address - symbol->start;
  }
  if (type == kSectionCode) where.code_offset = address - module->sections[kSectionCode].start;
  describe_export(*module, where);
  return 0;
}

int32_t resolve_address(const ModuleList& modules, AddressDescriptor& where, uint64_t offset, int32_t& detail) {
  detail = 0;
  // The range check must precede the use of section_type as an index below.
  if (where.module_name.empty() || where.cobol_symbol.empty() || where.section_type < 0 ||
      where.section_type >= kSectionCount)
    return kBadArgument;
  const ModuleRecord* module = find_module(modules, where.module_folder, where.module_name);
  if (module == nullptr) return kNoAddress;
  const SectionEntry& section = module->sections[where.section_type];
  if (!section.present) {
    detail = kDetailNoSuchSection;
    return kSystemFailure;
  }
  for (const SectionSymbol& symbol : section.symbols) {
    // The first entry with this name decides: if it is a function, the search ends with a detail
    // code even if a program area of that name follows.
    if (symbol.name != where.cobol_symbol) continue;
    if (symbol.kind != SymbolKind::kCobolProgram) {
      detail = kDetailNotAProgram;
      return kSystemFailure;
    }
    // For size 0x40, offsets 0 to 0x3F are accepted. The descriptor is changed only after this
    // test.
    if (offset >= symbol.size) return kOffsetBeyondSymbol;
    where.address = symbol.start + offset;
    where.symbol_offset = offset;
    return 0;
  }
  return kSymbolNotFound;
}

// The pointer goes into the vector itself, so it is valid only until the list grows or loses an
// entry.
const ModuleRecord* find_module(const ModuleList& modules, const std::string& folder, const std::string& name) {
  for (const ModuleRecord& record : modules)
    if (strcasecmp(record.name.c_str(), name.c_str()) == 0 && strcasecmp(record.folder.c_str(), folder.c_str()) == 0)
      return &record;
  return nullptr;
}

int32_t module_object_names(const ModuleList& modules, const std::string& folder, const std::string& name,
                            std::vector<std::string>& names) {
  const ModuleRecord* module = find_module(modules, folder, name);
  if (module == nullptr) return kModuleNotFound;
  // On either error the caller's list keeps its old contents.
  if (module->object_names.empty()) return kNoObjectNames;
  names = module->object_names;
  return 0;
}

int32_t module_program_names(const ModuleList& modules, const std::string& folder, const std::string& name,
                             std::vector<std::string>& names) {
  const ModuleRecord* module = find_module(modules, folder, name);
  if (module == nullptr) return kModuleNotFound;
  // Cleared only once the module is known; a module without programs gives an empty list and 0.
  names.clear();
  for (const SectionSymbol& symbol : module->sections[kSectionCode].symbols)
    if (symbol.kind == SymbolKind::kCobolProgram) names.push_back(symbol.name);
  return 0;
}

}  // namespace faultreport
