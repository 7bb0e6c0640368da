// A form definition of any bytes read through fcrmain, from a memory image
// or from a file: a code each time, no read or write outside the blocks
// (the sanitizer watches), and no block left once the tables are freed.
// The first byte chooses the target code kind, the byte order and the
// source; the rest is the image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/formdefs/fuzz/fuzz_read_blocks.h"
#include "forms/engine/formdefs/memory/global_blocks.h"
#include "testing/temp_dir.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

constexpr uint8_t kTargets[8] = {128, 4, 3, 0, 1, 5, 6, 7};

std::string image_file(const uint8_t* data, size_t size) {
  static const std::string path = testing_support::temp_path("form_read_fuzz." + std::to_string(getpid()));
  FILE* file = std::fopen(path.c_str(), "wb");
  require(file != nullptr);
  if (size > 0) require(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  std::vector<uint8_t> image(data + 1, data + size);
  const size_t live = formdefs::live_global_blocks();

  FuzzReadBlocks read(kTargets[choice & 7], (choice >> 6) & 1);
  FormDefContext& tables = read.tables;
  FormDefRequest& request = read.request;
  FormDefError& error = read.error;
  request.keep_big_endian = (choice >> 3) & 1;
  request.drop_list = (choice >> 4) & 1;
  std::string name;
  if ((choice & 0x80) != 0) {
    name = image_file(image.data(), image.size());
    request.name = name.data();
  } else {
    read.memory(image);
  }
  const int32_t result = fcrmain(&request, &tables, &error, 1);
  require(request.state != 1 && request.handle == (choice & 0x80 ? 0 : static_cast<int32_t>(image.size())));
  if (result < 0) {
    require(error.last_result == result || result == -222);
  } else {
    fcmfree(&tables, &error, 2);
  }
  require(formdefs::live_global_blocks() == live);
  if (!name.empty()) std::remove(name.c_str());
  return 0;
}
