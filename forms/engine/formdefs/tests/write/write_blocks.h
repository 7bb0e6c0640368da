// Writing what a read gave: the tables of a read (mode 0, integers kept
// big-endian) handed to the write entry under another name.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/engine/formdefs/tests/read/read_fixture.h"

namespace formdefs::testing {

using Bytes = std::vector<uint8_t>;

// The bytes of the file at `path`; empty when it cannot be read.
inline Bytes file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as the whole file at `path`.
inline void put_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Where two byte strings first differ, for messages: "same" when they do not.
inline std::string where_different(const Bytes& a, const Bytes& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "same";
  return "differ at " + std::to_string(at) + " (sizes " + std::to_string(a.size()) + ", " + std::to_string(b.size()) + ")";
}

// Reads `image` into `target` (mode 0, big-endian), ready to be written.
inline void read_for_writing(ReadBlocks& blocks, const Bytes& image) {
  blocks.tables.mode = 0;
  blocks.tables.free_kind = 3;
  blocks.request.keep_big_endian = 1;
  blocks.memory(image);
}

// The write entry over tables already read: to `path`, closed after.
inline int32_t write_to(ReadBlocks& blocks, std::string& path, uint8_t close_after = 1) {
  blocks.request.state = 0;
  blocks.request.handle = 0;
  blocks.request.name = path.data();
  blocks.tables.build_flag = 1;
  return fcwmain(&blocks.request, &blocks.tables, &blocks.error, close_after);
}

// Reads `image` into `target` and writes the tables to `path`: the write's
// result (or the read's when it failed).
inline int32_t read_and_write(const Bytes& image, uint8_t target, std::string path) {
  ReadBlocks blocks(target);
  read_for_writing(blocks, image);
  if (int32_t read = blocks.read(); read < 0) return read;
  return write_to(blocks, path);
}

// The tables (output sections in order) a read of `image` gives.
// `result` receives the read's result.
inline Bytes tables_read(const Bytes& image, uint8_t target = 128, int32_t* result = nullptr) {
  ReadBlocks blocks(target);
  read_for_writing(blocks, image);
  const int32_t read = blocks.read();
  if (result != nullptr) *result = read;
  if (read < 0) return {};
  return blocks.output_image();
}

}  // namespace formdefs::testing
