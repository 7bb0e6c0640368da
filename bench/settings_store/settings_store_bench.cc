// Times set_value and query_value on stores of a growing number of values.
// A store of one value is the file each write would rewrite if every key had
// a file of its own; the larger ones are whole roots in one file.
//   settings_store_bench [folder] [writes] [reads]
// The folder (default: a fresh one under /tmp) decides the file system, and
// with it what the flush before each rename costs.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/settings/registry.h"

namespace {

using platform::os::RegistryKey;
using platform::os::RegistryResult;

double microseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// A root of `values` values, ten to a key, as the maker's keys hold them,
// written in one go; the key of the last values is returned.
RegistryKey fill_store(const std::string& folder, int values) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::os::StoreImage image;
  for (int i = 0; i < values; ++i) {
    if (i % 10 == 0) {
      image.keys.push_back(platform::os::StoredKey{
          .path = {"SOFTWARE", "Karnell", "COBOL", "Key" + std::to_string(i / 10)}, .reachable = true,
          .kept_header = {}, .lines = {}});
    }
    std::string text = "C:\\Program Files\\Karnell\\value " + std::to_string(i) + '\0';
    platform::os::StoredValue value{.name = "Value" + std::to_string(i), .type = platform::os::kValueString,
                                    .data = text};
    image.keys.back().lines.push_back(platform::os::SectionLine{.value = value, .kept_text = {}});
  }
  std::ofstream(folder + "/registry.txt", std::ios::binary) << platform::os::encode_store(image);
  return RegistryKey{.open = true, .folder = folder, .path = image.keys.back().path, .writable = true};
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  int writes = argc > 2 ? std::atoi(argv[2]) : 100;
  int reads = argc > 3 ? std::atoi(argv[3]) : 2000;
  std::string folder = base + "/settings_store_bench_" + std::to_string(getpid());
  std::printf("%8s %10s %12s %12s\n", "values", "file bytes", "write us", "read us");
  for (int values : {1, 30, 300, 3000}) {
    RegistryKey key = fill_store(folder, values);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < writes; ++i) {
      platform::os::set_value(key, "Counter", platform::os::kValueNumber, std::string(4, static_cast<char>(i)));
    }
    double write_us = microseconds_since(start) / writes;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) {
      uint32_t size = 0;
      if (platform::os::query_value(key, "Counter", nullptr, nullptr, &size) != RegistryResult::kSuccess) return 1;
    }
    double read_us = microseconds_since(start) / reads;
    auto bytes = std::filesystem::file_size(folder + "/registry.txt");
    std::printf("%8d %10ju %12.1f %12.1f\n", values, static_cast<uintmax_t>(bytes), write_us, read_us);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
