// The blocks of a read as the fuzz targets prepare them: tables with 204
// section entries and 20 blocks, a request with both skip flags, open kind
// 1 and the converters' options, a quiet error block.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"

struct FuzzReadBlocks {
  std::vector<SectionEntry> entries = std::vector<SectionEntry>(204);
  std::vector<MemBlock> blocks = std::vector<MemBlock>(20);
  FormDefContext tables{};
  FormDefRequest request{};
  FormDefError error{};
  char single[2] = {'?', 0};
  char dbl[3] = {'\x81', '\x40', 0};

  FuzzReadBlocks(uint8_t target, uint8_t mode) {
    tables.build_flag = 1;
    tables.mode = mode;
    tables.free_kind = 2;
    tables.entries = entries.data();
    tables.blocks = blocks.data();
    request.single_substitute = single;
    request.double_substitute = dbl;
    request.skip_section25 = request.skip_section26 = 1;
    request.open_kind = 1;
    request.target_code_kind = target;
    request.option_flags = 2;
    request.converter_option = 2;
    error.quiet = 1;
  }
  FuzzReadBlocks(const FuzzReadBlocks&) = delete;
  FuzzReadBlocks& operator=(const FuzzReadBlocks&) = delete;

  void memory(std::vector<uint8_t>& image) {
    request.state = 2;
    request.name = reinterpret_cast<char*>(image.data());
    request.handle = static_cast<int32_t>(image.size());
  }
};
