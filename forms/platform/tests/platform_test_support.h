// Shared pieces of the layer's tests: a context that closes itself, and a
// copy of the layer under another file name, loaded beside the real one.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "forms/platform/printplatform.h"
#include "testing/temp_dir.h"

namespace platform_testing {

// The predefined key of the current user's settings.
inline void* const kCurrentUser = reinterpret_cast<void*>(uintptr_t{0x80000001});

struct ContextCloser {
  void operator()(ExZqTbl* context) const { ExZqModClose(context); }
};
using Context = std::unique_ptr<ExZqTbl, ContextCloser>;

inline Context open_context() {
  uint32_t error = 99;
  Context context(ExZqModOpen(&error));
  EXPECT_NE(context, nullptr) << "error " << error;
  return context;
}

// The running layer's file.
inline std::string layer_file() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info);
  return info.dli_fname;
}

// The layer copied to `file_name` in a folder of its own and loaded there.
class LayerCopy {
 public:
  explicit LayerCopy(const std::string& file_name) {
    path_ = folder_.file(file_name);
    std::filesystem::copy_file(layer_file(), path_);
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  ~LayerCopy() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  template <typename Entry>
  Entry entry(const char* name) const {
    return reinterpret_cast<Entry>(dlsym(handle_, name));
  }

 private:
  testing_support::TempDir folder_;
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace platform_testing
