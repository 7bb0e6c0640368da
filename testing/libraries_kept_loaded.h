// For fuzz targets whose sessions load libraries and let them go again: the
// libraries are loaded once more for the life of the process, so that the
// fuzzer's coverage counters of an instrumented one stay mapped when a
// session unloads it. They are looked for beside the program.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

namespace testing_support {

inline void keep_libraries_loaded(std::initializer_list<const char*> names) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  std::string folder(self, static_cast<size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  for (const char* name : names) dlopen((folder + "lib" + name + ".so").c_str(), RTLD_NOW | RTLD_NODELETE);
}

// The code-conversion and text-layout libraries a printer device of a
// session loads.
inline void keep_code_libraries_loaded() {
  keep_libraries_loaded({"ebcdicconv", "formiconv", "vantoriconv", "charinfolib", "usp10", "codeconv1", "codeconv2",
                         "codeconv3", "codeconv4", "codeconv5", "codeconv6", "codeconv7", "codeconv8", "codeconv9"});
}

}  // namespace testing_support
