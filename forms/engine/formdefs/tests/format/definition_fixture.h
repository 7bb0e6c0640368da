// A definition context with arrays of its own, as the forms print engine
// supplies them (204 section entries, 20 blocks), and the fixture images
// that tests/fixtures/make_fixtures.py writes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs::testing {

struct Definition {
  SectionDirEntry directory[kSectionCount] = {};
  LayoutRecord layouts[kLayoutCount] = {};
  FieldRow rows[kFieldRowCount] = {};
  uint16_t masks[kMaskCount] = {};
  std::vector<SectionEntry> entries = std::vector<SectionEntry>(204);
  std::vector<MemBlock> blocks = std::vector<MemBlock>(20);
  FormDefContext context = {};

  explicit Definition(int variant = 0) {
    context.build_flag = 1;
    context.directory = directory;
    context.layouts = layouts;
    context.field_rows = rows;
    context.masks = masks;
    context.entries = entries.data();
    context.blocks = blocks.data();
    fcbuildlayout(&context);
    fcbuilddir(&context, variant);
  }
  // The output header: `header` with `length` bytes of it counted.
  void set_output_header(std::vector<uint8_t>& header, uint32_t length) {
    entries[kOutputEntryBase] = {header.data(), static_cast<uint16_t>(length), 10};
  }
};

// The bytes of a file of the fixture folder; empty when it cannot be read.
inline std::vector<uint8_t> read_fixture(const std::string& name) {
  std::ifstream in(std::string(FORMDEFS_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One line of images.txt.
struct FixtureImage {
  std::string name;
  bool keep_kind = true;
  int requested_kind = 0;
  int32_t code = 0;
  uint32_t header_size = 0;
  std::vector<uint32_t> lengths;  // 72 when the header is accepted
};

// The lines of images.txt: each image's name, requested kind, code and sizes.
inline std::vector<FixtureImage> fixture_images() {
  std::ifstream in(std::string(FORMDEFS_FIXTURES) + "/images.txt");
  std::vector<FixtureImage> images;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    FixtureImage image;
    std::string requested;
    fields >> image.name >> requested >> image.code >> image.header_size;
    image.keep_kind = requested == "keep";
    if (!image.keep_kind) image.requested_kind = std::stoi(requested);
    for (uint32_t n; fields >> n;) image.lengths.push_back(n);
    images.push_back(image);
  }
  return images;
}

// Writes `value` big-endian into the four bytes at `at`.
inline void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The big-endian 32-bit number at `p`.
inline uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
// The big-endian 16-bit number at `p`.
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace formdefs::testing
