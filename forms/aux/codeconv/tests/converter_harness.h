// Drives one converter entry the way the conversion library does: the entry
// found by name in its library, a handle prepared for the pair, the caller's
// cursors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/aux/codeconv/conversion_handle.h"
#include "outside/iconvbridge/code_sets.h"

namespace codeconv::testing {

using iconvbridge::CodeSet;

// "1B 24 42" -> the three bytes; and back.
std::string bytes(std::string_view hex);
std::string hex(std::string_view data);

struct CallResult {
  int32_t result;
  std::string output;    // bytes written
  size_t consumed;       // input bytes consumed
  int32_t error;         // errorCode when result is -1
  uint32_t stop_length;
};

// Checks a call's output (hex), result, and on failure its error and stop
// length.
void expect_call(const CallResult& r, const char* output, int32_t result, int32_t error,
                 uint32_t stop_length);

// A code set by name, as the conversion library opens it; throws when unknown.
iconvbridge::NamedCodeSet named_set(const char* name);

class Converter {
 public:
  Converter(const char* entry, CodeSet from, CodeSet to);
  // Code sets by the conversion library's names ("IBM037", "YMK", "EUC-JP").
  Converter(const char* entry, const char* from, const char* to);
  Converter(const char* entry, const iconvbridge::NamedCodeSet& from,
            const iconvbridge::NamedCodeSet& to);
  // One call over `input` with `room` output bytes.
  CallResult call(std::string_view input, size_t room = 4096);
  // Calls until the input is used up or a call fails with another code than
  // "no room"; returns the whole output and the last call's result.
  CallResult convert_all(std::string_view input);

  ConversionHandle& handle() { return handle_; }
  ConversionOptions& options() { return options_; }
  ExtensionLink& link() { return link_; }
  iconvbridge::PairTables& tables() { return tables_; }

 private:
  CodeConverterEntry entry_ = nullptr;
  ConversionHandle handle_{};
  ConversionOptions options_{};
  ExtensionLink link_{};
  iconvbridge::PairTables tables_;
};

}  // namespace codeconv::testing
