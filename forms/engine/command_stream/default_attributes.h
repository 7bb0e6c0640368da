// The default attribute records every field's commands begin with, in two
// sets: with the half-width attributes and without them. The field editor
// appends a set whole; the stream writer knows a set by its bytes and
// carries it out at once, with the same effect as record by record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "forms/engine/command_stream/command_stream.h"

namespace formengine {

namespace default_attributes_detail {

inline constexpr std::pair<uint8_t, int32_t> kFullWidth[] = {{14, 0}, {24, 105}, {22, 1440}, {29, 0},
                                                              {26, 0}, {25, 0},   {15, 0}};
inline constexpr std::pair<uint8_t, int32_t> kHalfWidth[] = {{12, 0}, {56, 105}, {19, 720}, {28, 0},
                                                              {58, 0}, {57, 0},   {13, 0}};
inline constexpr std::pair<uint8_t, int32_t> kCommon[] = {{81, 0},  {82, 0},  {5, 0},   {76, 0},  {6, 0},
                                                           {4, 0},   {48, 0},  {32, 0},  {10, 0},  {102, 0},
                                                           {103, 0}, {105, 0}, {106, 0}, {109, 0}};
inline constexpr size_t kFullCount = std::size(kFullWidth);
inline constexpr size_t kHalfCount = std::size(kHalfWidth);
inline constexpr size_t kCommonCount = std::size(kCommon);

template <size_t N>
constexpr std::array<uint8_t, N * kValueRecordSize> encoded(bool half_width) {
  std::array<uint8_t, N * kValueRecordSize> out{};
  size_t at = 0;
  auto put = [&](const std::pair<uint8_t, int32_t>& record) {
    encode_value_record(out.data() + at, record.first, record.second);
    at += kValueRecordSize;
  };
  for (const auto& r : kFullWidth) put(r);
  if (half_width)
    for (const auto& r : kHalfWidth) put(r);
  for (const auto& r : kCommon) put(r);
  return out;
}

}  // namespace default_attributes_detail

// The set with the half-width attributes (a field of an ANK session that
// is not national) and the set without them.
inline constexpr auto kDefaultAttributesWithHalf =
    default_attributes_detail::encoded<default_attributes_detail::kFullCount + default_attributes_detail::kHalfCount +
                                       default_attributes_detail::kCommonCount>(true);
inline constexpr auto kDefaultAttributesWithoutHalf =
    default_attributes_detail::encoded<default_attributes_detail::kFullCount +
                                       default_attributes_detail::kCommonCount>(false);

}  // namespace formengine
