// The input of the sort benchmarks: `records` records of 100 bytes, each
// 99 random printable characters without blanks (so the first ten are a
// random key) and a newline, the same for every run (a fixed seed).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bench_records {

inline constexpr size_t kRecord = 100;

inline void make_input(const std::string& path, size_t records) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::exit(2);
  std::mt19937_64 random(2026);
  std::vector<char> buffer(kRecord * 10000);
  for (size_t done = 0; done < records;) {
    size_t n = std::min<size_t>(10000, records - done);
    for (size_t i = 0; i < n; ++i) {
      char* r = buffer.data() + i * kRecord;
      for (size_t k = 0; k < kRecord - 1; ++k) r[k] = static_cast<char>(33 + random() % 94);
      r[kRecord - 1] = '\n';
    }
    std::fwrite(buffer.data(), kRecord, n, out);
    done += n;
  }
  std::fclose(out);
}

}  // namespace bench_records
