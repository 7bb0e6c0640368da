// The three blocks a caller of the read entry prepares, as the forms print
// engine's templates fill them: tables with 204 section entries and 20
// blocks, a request with both skip flags, list text class 0xC0 and open
// kind 1, and a quiet error block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs::testing {

struct ReadBlocks {
  std::vector<SectionEntry> entries = std::vector<SectionEntry>(204);
  std::vector<MemBlock> blocks = std::vector<MemBlock>(20);
  FormDefContext tables{};
  FormDefRequest request{};
  FormDefError error{};
  std::string name;
  std::vector<uint8_t> image;
  char single_substitute[2] = {'?', 0};
  char double_substitute[3] = {'\x81', '\x40', 0};

  explicit ReadBlocks(uint8_t target = 128) {
    tables.build_flag = 1;
    tables.mode = 1;
    tables.free_kind = 2;
    tables.entries = entries.data();
    tables.blocks = blocks.data();
    request.single_substitute = single_substitute;
    request.double_substitute = double_substitute;
    request.skip_section25 = request.skip_section26 = 1;
    request.list_text_class = 0xC0;
    request.open_kind = 1;
    request.target_code_kind = target;
    request.option_flags = 2;
    request.converter_option = 2;
    error.quiet = 1;
  }
  ~ReadBlocks() {
    fcrcancel(&request, &tables, &error);
  }
  void file(const std::string& path) {
    name = path;
    name.reserve(name.size() + 8);  // room for a suffix copied back
    request.name = name.data();
  }
  void memory(std::vector<uint8_t> bytes) {
    image = std::move(bytes);
    request.state = 2;
    request.name = reinterpret_cast<char*>(image.data());
    request.handle = static_cast<int32_t>(image.size());
  }
  int32_t read(uint8_t close_after = 1) {
    tables.build_flag = 1;
    return fcrmain(&request, &tables, &error, close_after);
  }
  const SectionEntry& out(int j) const { return entries[kOutputEntryBase + j]; }
  // The output sections as one image: each at the offset its header slot
  // would give in mode 0 (the running total of the ones before it).
  std::vector<uint8_t> output_image() const {
    std::vector<uint8_t> bytes;
    for (int j = 0; j < kSectionCount; ++j) {
      const SectionEntry& e = out(j);
      if (e.data != nullptr) bytes.insert(bytes.end(), e.data, e.data + e.length);
    }
    return bytes;
  }
  bool nothing_held() const {
    for (const MemBlock& b : blocks) {
      if (b.pointer != nullptr) return false;
    }
    return tables.output_reservation.pointer == nullptr;
  }
};

}  // namespace formdefs::testing
