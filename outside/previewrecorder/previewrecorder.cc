// Stand-in of the print preview program: appends its arguments, one a line,
// and then the names of the page files ("pvw" and five digits) in the
// folder of its "-f" option, to the file PREVIEWRECORDER_FILE names, and
// ends as the preview program does after a normal run (exit code 1).
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("PREVIEWRECORDER_FILE");
  if (record == nullptr) return 0;
  FILE* out = std::fopen(record, "a");
  if (out == nullptr) return 0;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::fprintf(out, "%s\n", argv[i]);
    // -f"folder": the quotes are part of the argument.
    if (std::strncmp(argv[i], "-f\"", 3) == 0 && std::strlen(argv[i]) > 3) folder.assign(argv[i] + 3, std::strlen(argv[i]) - 4);
  }
  std::set<std::string> pages;
  if (DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, "pvw", 3) == 0) pages.insert(entry->d_name);
    }
    closedir(dir);
  }
  for (const std::string& page : pages) std::fprintf(out, "page %s\n", page.c_str());
  std::fclose(out);
  return 1;
}
