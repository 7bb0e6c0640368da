// The nine entries of the URL access base library bound in a context, and
// the settings block each call is given.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform::files {

using CreateFileEntry = void* (*)(const char*, uint32_t, uint32_t, void*, uint32_t, uint32_t, void*, VuxPara*);
using ReadFileEntry = int32_t (*)(void*, void*, uint32_t, uint32_t*, void*);
using WriteFileEntry = int32_t (*)(void*, const void*, uint32_t, uint32_t*, void*);
using CloseHandleEntry = int32_t (*)(void*);
using SetFilePointerEntry = uint32_t (*)(void*, int32_t, int32_t*, uint32_t);
using GetFileSizeEntry = uint32_t (*)(void*, uint32_t*);
using SearchPathEntry = uint32_t (*)(const char*, const char*, const char*, uint32_t, char*, char**, VuxPara*);
using DeleteFileEntry = int32_t (*)(const char*);
using CreateFileAsFileEntry = void* (*)(const char*, uint32_t, uint32_t, void*, uint32_t, uint32_t, void*, VuxPara*,
                                        const char*);

template <typename Entry>
Entry url_entry(const ExZqTbl* context, void* VuxTable::*slot) {
  return context->vux_table == nullptr ? nullptr : reinterpret_cast<Entry>(context->vux_table->*slot);
}

// The block one call is given: with use parameters set the context's own;
// otherwise an all-zero block, after which the context's block gets its
// settings back while keeping the two fields the library sets during a
// call. Without a block in the context, zeros whatever the flag. Held
// under API lock 1 for the whole call.
class CallParameters {
 public:
  CallParameters(ExZqTbl* context, bool use_parameters);
  ~CallParameters();
  CallParameters(const CallParameters&) = delete;
  CallParameters& operator=(const CallParameters&) = delete;

  VuxPara* block() { return block_; }

 private:
  VuxPara zeros_{};
  VuxPara saved_{};
  VuxPara* own_ = nullptr;   // the context's block while it is cleared
  VuxPara* block_ = &zeros_;
};

inline bool failed_handle(void* handle) { return handle == nullptr || handle == reinterpret_cast<void*>(-1); }

}  // namespace printplatform::files
