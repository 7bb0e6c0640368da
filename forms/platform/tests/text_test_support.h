// A context of the Japanese country (Shift-JIS lead bytes, the ideographic
// space 0x81 0x40) for the text services' tests, and byte-text helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/aux/charwidths/charwidths.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/scoped_env.h"

namespace text_testing {

using Bytes = std::vector<uint8_t>;

class JapaneseContext : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = platform_testing::open_context();
    ASSERT_NE(context_, nullptr);
    // The tests mark the wide units they need: the bitmap starts empty, not
    // as the built-in bitmap a context opens with.
    std::memset(context_->current_bitmap, 0, 8192);
  }
  ExZqTbl* context() { return context_.get(); }

  // Marks a UCS-2 unit double width in the current bitmap.
  void set_wide(uint16_t unit) { context()->current_bitmap[unit >> 3] |= static_cast<uint8_t>(0x80 >> (unit & 7)); }

 private:
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  platform_testing::Context context_;
};

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline Bytes bytes_of(const uint8_t* at, size_t n) { return Bytes(at, at + n); }

}  // namespace text_testing
