/*
 * Builds module table records from ELF images. ImageReading collects sections, symbols and exports
 * while the image is read, enter_symbols turns the collected programs into sorted lists, and
 * set_section_ranges decides whether the record stays. The record is completed apart from the list
 * and moved in at the end. Registering the same folder and name again replaces the earlier record,
 * while removal goes by image base.
 */
#include "diagnostics/faultreport/modules/module_image.h"

#include <algorithm>
#include <map>
#include <utility>

#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/symbol_names.h"
#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/modules/section_ranges.h"
#include "diagnostics/faultreport/unwind/frame_sections.h"

namespace faultreport {

namespace {

// Gathers what one image file says; addresses are made absolute with the
// load bias as they come.
class ImageReading : public dbgtarget::ImageVisitor {
 public:
  explicit ImageReading(uint64_t bias) : bias_(bias) {}

  void section(int32_t type, uint64_t address, uint64_t size) override {
    // Address 0 stays 0 instead of becoming the bias, so a section without an address does not
    // look like a loaded one.
    sections_.start[type] = address == 0 ? 0 : bias_ + address;
    sections_.length[type] = size;
  }

  bool symbol(const char* name, uint64_t value, bool function) override {
    has_symbols_ = true;
    dbgtarget::SymbolName named = dbgtarget::classify_symbol(name);
    // Object names and ignored symbols must be handled before the code below, which uses the kind
    // as an index into the program's arrays.
    if (named.kind == dbgtarget::kSymObject) {
      object_names_.emplace_back(named.text, named.length);
      return true;
    }
    if (named.kind != dbgtarget::kSymIgnored) {
      ProgramRecord& program = program_named(std::string(named.text, named.length));
      program.present[named.kind] = true;
      // Kinds 0 to 3 are area starts and get the bias; the kind four higher holds the matching
      // size and must stay unshifted.
      program.value[named.kind] = named.kind < 4 ? bias_ + value : value;
      return true;
    }
    // Plain functions become records of their own and are not entered in by_name_, so a function
    // sharing a program's name is not merged with it.
    if (function && name[0] != '$') {
      ProgramRecord program;
      program.name = name;
      program.kind = SymbolKind::kFunction;
      program.value[dbgtarget::kSymCodeStart] = bias_ + value;
      program.raw_value = value;
      programs_.push_back(std::move(program));
    }
    return true;
  }

  bool dynamic_export(const char* name, uint64_t value, bool /*indirect*/, bool data) override {
    // The number is the export's position as read, fixed before register_image sorts the exports
    // by address.
    exports_.push_back({name, bias_ + value, static_cast<uint32_t>(exports_.size()), data});
    return true;
  }

  SectionLengths sections_{};
  std::vector<ProgramRecord> programs_;
  std::vector<std::string> object_names_;
  std::vector<ExportEntry> exports_;
  bool has_symbols_ = false;

 private:
  // Gathers the separate start and size symbols of one program in one record. The reference is
  // valid only until programs_ grows again.
  ProgramRecord& program_named(const std::string& name) {
    auto known = by_name_.find(name);
    if (known != by_name_.end()) return programs_[known->second];
    // The map holds indexes because growth of the vector would invalidate pointers. The size
    // before the push is the new record's index.
    by_name_.emplace(name, programs_.size());
    ProgramRecord program;
    program.name = name;
    program.kind = SymbolKind::kCobolProgram;
    programs_.push_back(std::move(program));
    return programs_.back();
  }

  uint64_t bias_;
  std::map<std::string, size_t> by_name_;
};

ModuleRecord& record_for(ModuleList& modules, const std::string& name, const std::string& folder) {
  // find_module gives a const pointer; its distance from data() is the index of the same record in
  // the modifiable list.
  if (const ModuleRecord* known = find_module(modules, folder, name)) return modules[known - modules.data()];
  return modules.emplace_back();
}

// Every program area with both its address and its size, and every
// function, as an entry of its section's list.
void enter_symbols(ModuleRecord& record, const std::vector<ProgramRecord>& programs) {
  for (const ProgramRecord& program : programs) {
    if (program.kind == SymbolKind::kFunction) {
      record.sections[kSectionCode].symbols.push_back({program.name, SymbolKind::kFunction,
                                                       program.value[dbgtarget::kSymCodeStart], 0, program.raw_value});
      continue;
    }
    for (int32_t area : {dbgtarget::kSymDataStart, dbgtarget::kSymLitStart, dbgtarget::kSymCodeStart,
                         dbgtarget::kSymBssStart}) {
      // An area needs both symbols of its pair; a start without a size, or the reverse, is left
      // out.
      if (!program.present[area] || !program.present[area + 4]) continue;
      record.sections[dbgtarget::section_of_kind(area)].symbols.push_back(
          {program.name, SymbolKind::kCobolProgram, program.value[area], program.value[area + 4], 0});
    }
  }
  // describe_address relies on this order. Entries with equal starts keep the order in which they
  // were entered.
  for (SectionEntry& section : record.sections)
    std::stable_sort(section.symbols.begin(), section.symbols.end(),
                     [](const SectionSymbol& a, const SectionSymbol& b) { return a.start < b.start; });
  for (const SectionSymbol& symbol : record.sections[kSectionCode].symbols)
    ++(symbol.kind == SymbolKind::kCobolProgram ? record.cobol_symbols : record.function_symbols);
}

// Takes over the ELF handle and closes it on each path where there is one. A missing name or
// handle leaves the list untouched.
int32_t register_image(ModuleList& modules, const std::string& name, const std::string& folder, Elf* elf,
                       uint64_t image_base) {
  if (name.empty()) {
    dbgtarget::close_image(elf);
    return kModuleNameFailed;
  }
  if (elf == nullptr) return kModuleMapFailed;
  ModuleRecord fresh;
  fresh.name = name;
  fresh.folder = folder;
  fresh.image_base = image_base;
  // An empty range until the layout is known, so an unusable image claims no addresses.
  fresh.image_end = image_base;
  dbgtarget::ImageLayout layout{};
  if (dbgtarget::check_image(elf) != 0 || !dbgtarget::image_layout(elf, layout)) {
    // No usable image: a record without symbol data.
    dbgtarget::close_image(elf);
    record_for(modules, name, folder) = std::move(fresh);
    return 0;
  }
  // With base 0x7e0000000000, first_load 0x400000 and load_end 0x452000, the bias is
  // 0x7dffffc00000 and image_end 0x7e0000052000. Should the base be below first_load, the unsigned
  // wrap cancels out when file addresses are added.
  fresh.load_bias = image_base - layout.first_load;
  fresh.image_end = fresh.load_bias + layout.load_end;
  ImageReading reading(fresh.load_bias);
  dbgtarget::read_image(elf, reading, true, true);
  // Frame sections are read from the handle, so this must come before it is closed.
  fresh.frames = read_frame_sections(elf);
  dbgtarget::close_image(elf);

  fresh.has_symbols = reading.has_symbols_;
  fresh.stripped = !reading.has_symbols_;
  fresh.object_names = std::move(reading.object_names_);
  // describe_export stops at the first export above its address and needs this order.
  std::stable_sort(reading.exports_.begin(), reading.exports_.end(),
                   [](const ExportEntry& a, const ExportEntry& b) { return a.address < b.address; });
  fresh.exports = std::move(reading.exports_);
  enter_symbols(fresh, reading.programs_);
  bool keep = set_section_ranges(fresh, reading.sections_, reading.programs_);
  ModuleRecord& record = record_for(modules, name, folder);
  if (!keep) {
    // record_for has either found the earlier record or appended an empty one. Erasing it covers
    // both cases, so a dropped module leaves no stale entry behind.
    modules.erase(modules.begin() + (&record - modules.data()));
    return kModuleDropped;
  }
  record = std::move(fresh);
  return 0;
}

}  // namespace

int32_t register_module_image(ModuleList& modules, const std::string& name, const std::string& folder, int fd,
                              uint64_t image_base) {
  return register_image(modules, name, folder, dbgtarget::open_image(fd), image_base);
}

int32_t register_module_bytes(ModuleList& modules, const std::string& name, const std::string& folder,
                              const void* bytes, std::size_t size, uint64_t image_base) {
  return register_image(modules, name, folder, dbgtarget::open_image_bytes(bytes, size), image_base);
}

// Removes the first record with this base; pointers and references to later records are invalid
// afterwards.
int32_t remove_module(ModuleList& modules, uint64_t image_base) {
  auto found = std::find_if(modules.begin(), modules.end(),
                            [&](const ModuleRecord& record) { return record.image_base == image_base; });
  if (found == modules.end()) return kModuleNotFound;
  modules.erase(found);
  return 0;
}

}  // namespace faultreport
