// The start file of the PDF library stand-in: arbitrary lines are read
// or refused, and every face read has a name within its field.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/pdfdrawing/stream_env.h"
#include "testing/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A work file of each input, removed after the read.
  std::string name = testing_support::temp_path("pdf_stream_env_XXXXXX");
  char* path = name.data();
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  close(fd);
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    unlink(path);
    return 0;
  }
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  meta2pdf::StreamEnv env;
  std::string problem;
  const bool read = meta2pdf::read_stream_env(path, &env, &problem);
  unlink(path);
  if (read) {
    for (const meta2pdf::Face& face : env.faces)
      if (face.name.empty() || face.name.size() > 511 || face.alt_name.size() > 511 || face.pattern.empty()) std::abort();
  }
  return 0;
}
