#include "forms/aux/codeconv/tests/converter_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/os/libraries/dynamic_library.h"

namespace codeconv::testing {
namespace {

// The library that exports an entry, by the tokens in its name.
const char* library_of(std::string_view entry) {
  struct Owner {
    std::string_view pair;
    const char* library;
  };
  static constexpr Owner kOwners[] = {
      {"1b1b", "codeconv4"}, {"1bsj", "codeconv4"}, {"1bj8", "codeconv4"},
      {"1bqy", "codeconv4"}, {"1buj", "codeconv5"}, {"uj1b", "codeconv5"},
      {"usus", "codeconv6"}, {"qy1b", "codeconv7"}, {"sj1b", "codeconv8"},
  };
  std::string_view pair = entry.substr(4);
  for (const Owner& owner : kOwners) {
    if (pair == owner.pair) return owner.library;
  }
  if (pair.find("uj") != std::string_view::npos) return "codeconv1";
  if (pair.find("sj") != std::string_view::npos) return "codeconv2";
  if (pair.find("1b") != std::string_view::npos) return "codeconv3";
  return "codeconv9";
}

}  // namespace

std::string bytes(std::string_view hex_text) {
  std::string out;
  for (size_t i = 0; i < hex_text.size();) {
    if (hex_text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(hex_text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string hex(std::string_view data) {
  std::string out;
  char buffer[4];
  for (unsigned char c : data) {
    std::snprintf(buffer, sizeof buffer, out.empty() ? "%02X" : " %02X", c);
    out += buffer;
  }
  return out;
}

void expect_call(const CallResult& r, const char* output, int32_t result, int32_t error,
                 uint32_t stop_length) {
  EXPECT_EQ(hex(r.output), output);
  EXPECT_EQ(r.result, result);
  if (result < 0) {
    EXPECT_EQ(r.error, error);
    EXPECT_EQ(r.stop_length, stop_length);
  }
}

Converter::Converter(const char* entry, CodeSet from, CodeSet to)
    : Converter(entry, iconvbridge::named(from), iconvbridge::named(to)) {}

Converter::Converter(const char* entry, const char* from, const char* to)
    : Converter(entry, named_set(from), named_set(to)) {}

Converter::Converter(const char* entry, const iconvbridge::NamedCodeSet& from,
                     const iconvbridge::NamedCodeSet& to) {
  void* library = platform::os::load_library(library_of(entry));
  if (library == nullptr) throw std::runtime_error(platform::os::last_library_error());
  entry_ = platform::os::find_entry<CodeConverterEntry>(library, entry);
  if (entry_ == nullptr) throw std::runtime_error(std::string("no entry ") + entry);
  iconvbridge::prepare_handle(from, to, tables_, handle_);
  handle_.options = &options_;
  handle_.extensionLink = &link_;
}

iconvbridge::NamedCodeSet named_set(const char* name) {
  auto set = iconvbridge::open_code_set(name);
  if (!set) throw std::runtime_error(std::string("no code set ") + name);
  return *set;
}

CallResult Converter::call(std::string_view input, size_t room) {
  std::string out(room, '\0');
  const uint8_t* in = reinterpret_cast<const uint8_t*>(input.data());
  uint32_t in_left = static_cast<uint32_t>(input.size());
  uint8_t* out_cursor = reinterpret_cast<uint8_t*>(out.data());
  uint32_t out_left = static_cast<uint32_t>(room);
  handle_.errorCode = 0;
  int32_t result = entry_(&handle_, &in, &in_left, &out_cursor, &out_left);
  // The cursors and counts move together.
  EXPECT_EQ(in + in_left, reinterpret_cast<const uint8_t*>(input.data()) + input.size());
  EXPECT_EQ(out_cursor + out_left, reinterpret_cast<uint8_t*>(out.data()) + room);
  out.resize(room - out_left);
  return {result, out, input.size() - in_left, result < 0 ? handle_.errorCode : 0,
          handle_.stopLength};
}

CallResult Converter::convert_all(std::string_view input) {
  CallResult all{0, {}, 0, 0, 0};
  while (true) {
    CallResult r = call(input.substr(all.consumed), 1 << 16);
    all.output += r.output;
    all.consumed += r.consumed;
    all.result = r.result;
    all.error = r.error;
    all.stop_length = r.stop_length;
    if (r.result >= 0 || r.error != kErrorNoRoom) return all;
  }
}

}  // namespace codeconv::testing
