// Replays a job's preview trace through printapi, as the preview
// program's Print command does: trace_reprint <trace> <printapi library>
// <printer information>. Exits 0 when the replay reached the trace's end.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "forms/preview/trace_replay/trace_replay.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: trace_reprint <trace> <library> <printer information>\n");
    return 2;
  }
  // formdefs keeps its code converters for the life of the process: held
  // loaded, they stay reachable after printapi's sessions let it go.
  const auto formdefs = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libformdefs.so";
  dlopen(formdefs.c_str(), RTLD_NOW);
  return printpreview::reproduce_from_trace(argv[1], argv[2], argv[3]) == printpreview::ReplayResult::kNormalEnd ? 0
                                                                                                                 : 1;
}
