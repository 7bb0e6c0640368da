// The sort library of one sort command run: the sort product registered in
// the settings store, or recordcollator. It is loaded for the run, its
// session opened and closed through it, and it is unloaded when the run
// ends; nothing of it is kept between runs, so runs on two threads never
// share a binding.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "sort/recordcollator.h"

namespace filetools {

class SortLibrary {
 public:
  SortLibrary() = default;
  ~SortLibrary();
  SortLibrary(const SortLibrary&) = delete;
  SortLibrary& operator=(const SortLibrary&) = delete;

  // For an EBCDIC code set only a registered product of version V01.0L30
  // or later is taken; otherwise a registered product whose library has
  // both entries, else recordcollator. False when none is usable.
  bool bind(bool ebcdic);
  // rnoxopen's result (0, -1 or -2). After -1 the session is ended at once.
  int32_t open(const SortParameterBlock* parameters, SortResultBlock* result, const SortKeyList* keys);
  // Whether the open entry handed out both record entries.
  bool has_record_entries() const { return entries_.put != nullptr && entries_.get != nullptr; }
  int32_t put(SortResultBlock* result) const { return entries_.put(result); }
  int32_t get(SortResultBlock* result) const { return entries_.get(result); }

 private:
  bool bind_product(const std::string& name);
  bool bind_collator();
  void close();

  platform::os::LibraryHandle product_ = nullptr;
  platform::os::LibraryHandle collator_ = nullptr;
  uint32_t interface_word_ = 0;
  decltype(&rnoxopen) open_ = nullptr;
  decltype(&rnoxclse) close_ = nullptr;
  SortEntryVector entries_{};
  const SortParameterBlock* parameters_ = nullptr;
  SortResultBlock* session_ = nullptr;  // the result block of an open session
};

}  // namespace filetools
