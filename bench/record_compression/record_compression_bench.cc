// Compresses and expands a set of typical stored records (100 to 128 bytes:
// text fields padded with spaces, zero-filled numbers, binary fields with
// NULs, the indexed benchmark's record) and prints the time per call.
//
//   bench_record_compression [compress|reuse|expand|both (both)] [rounds (1,000,000)]
//
// `compress` takes a new vector per record; `reuse` compresses into one
// vector kept from record to record, as the file manager's WRITE does.
//
// Instructions per call: run under callgrind with two round counts and
// divide the difference of the totals by the difference of the calls.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/manager/indexed/format/indexed_format.h"

namespace {

using filekeeper::vxkf::compress_record;
using filekeeper::vxkf::expand_record;
using Bytes = std::vector<uint8_t>;

Bytes field(std::string text, size_t width, char pad) {
  text.resize(width, pad);
  return Bytes(text.begin(), text.end());
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Bytes> typical_records() {
  std::vector<Bytes> records;
  // The indexed benchmark's record: a 16-byte key, an 8-byte alternate key,
  // the rest one repeated letter.
  records.push_back(join({field("K000000265443576", 16, ' '), field("A0000576", 8, ' '), Bytes(104, 'a')}));
  // A customer: name, address and city padded with spaces, zero-filled
  // numbers, a date.
  records.push_back(join({field("0000012345", 10, ' '), field("JOHN SMITH", 30, ' '),
                          field("12 HIGH STREET", 30, ' '), field("SPRINGFIELD", 20, ' '),
                          field("000004250", 9, ' '), field("20261219", 8, ' '), field("", 13, ' ')}));
  // An order line with packed and binary fields (NULs, repeated bytes).
  Bytes packed = {0x00, 0x00, 0x00, 0x12, 0x5C, 0x00, 0x00, 0x01, 0x0F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00};
  records.push_back(join({field("ORD-2026-000981", 16, ' '), packed, field("WIDGET, LARGE, BLUE", 40, ' '),
                          field("00000003", 8, ' '), packed, field("N", 24, ' ')}));
  // Mostly empty: a key and spaces.
  records.push_back(join({field("00000042", 8, ' '), Bytes(120, ' ')}));
  // Free text with few runs.
  records.push_back(field("The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. "
                          "Sphinx of black quartz!",
                          110, ' '));
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "both";
  long rounds = argc > 2 ? std::atol(argv[2]) : 1000000;
  std::vector<Bytes> records = typical_records();
  std::vector<Bytes> stored;
  for (const Bytes& r : records) stored.push_back(compress_record(r, ' ', '0'));
  size_t in = 0, out = 0;
  for (size_t i = 0; i < records.size(); ++i) in += records[i].size(), out += stored[i].size();
  uint8_t area[256];
  uint64_t sink = 0;
  auto start = std::chrono::steady_clock::now();
  if (mode == "compress" || mode == "both") {
    for (long n = 0; n < rounds; ++n) {
      for (const Bytes& r : records) sink += compress_record(r, ' ', '0').size();
    }
  }
  if (mode == "reuse") {
    Bytes into;
    for (long n = 0; n < rounds; ++n) {
      for (const Bytes& r : records) {
        compress_record(r, ' ', '0', into);
        sink += into.size();
      }
    }
  }
  double compress_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  start = std::chrono::steady_clock::now();
  if (mode == "expand" || mode == "both") {
    for (long n = 0; n < rounds; ++n) {
      for (const Bytes& s : stored) {
        uint32_t length = 0;
        if (expand_record(s, ' ', '0', area, length) != 0) return 1;
        sink += length + area[length / 2];
      }
    }
  }
  double expand_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double calls = double(rounds) * double(records.size());
  std::printf("%zu records, %zu bytes, %zu stored; %ld rounds (sink %llu)\n", records.size(), in, out, rounds,
              static_cast<unsigned long long>(sink));
  if (calls > 0) {
    std::printf("compress %.1f ns per record\nexpand   %.1f ns per record\n", compress_seconds * 1e9 / calls,
                expand_seconds * 1e9 / calls);
  }
  return 0;
}
