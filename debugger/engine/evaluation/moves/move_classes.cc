#include "debugger/engine/evaluation/moves/move_classes.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace debugengine {
namespace {

// Byte-order families, 1 to 8 bytes in order.
constexpr char kBigEndian[] = "*+B,HNT-";
constexpr char kNative[] = "56D7JPV8";

constexpr std::array<uint8_t, 256> make_classes() {
  std::array<uint8_t, 256> classes{};
  for (auto& entry : classes) entry = kNoMoveClass;
  auto put = [&](uint8_t move_class, std::initializer_list<int> categories) {
    for (int category : categories) classes[static_cast<size_t>(category)] = move_class;
  };
  put(0, {1, '*', '5'});
  put(1, {2, '+', '6'});
  put(2, {3, ',', '7'});
  put(3, {4, '-', '8'});
  put(4, {9});
  put(5, {10});
  put(6, {16});
  put(7, {17});
  put(8, {18});
  put(9, {22});
  put(10, {29});
  put(11, {31});
  put(12, {32});
  put(13, {33});
  put(14, {34});
  put(15, {35});
  put(16, {36});
  put(17, {37});
  put(18, {38});
  put(19, {39});
  put(20, {40});
  put(21, {'='});
  put(22, {'>'});
  put(23, {25});
  put(24, {'?'});
  put(25, {'@', 'B', 'D'});
  put(26, {'F', 'H', 'J'});
  put(27, {'L', 'N', 'P'});
  put(28, {'R', 'T', 'V'});
  put(29, {'X'});
  put(30, {'Y'});
  put(31, {'Z'});
  put(32, {'['});
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = make_classes();

int position_in(const char* family, uint8_t category) {
  if (category == 0) return -1;
  const char* found = std::strchr(family, category);
  return found == nullptr ? -1 : static_cast<int>(found - family);
}

}  // namespace

uint8_t cnv_move_class(uint8_t category) { return kClasses[category]; }

uint8_t mov_binary_width(uint8_t category) {
  int at = position_in(kBigEndian, category);
  if (at < 0) at = position_in(kNative, category);
  return static_cast<uint8_t>(at + 1);
}

bool mov_is_big_endian(uint8_t category) { return position_in(kBigEndian, category) >= 0; }

bool mov_is_native_binary(uint8_t category) { return position_in(kNative, category) >= 0; }

uint8_t mov_native_of(uint8_t category) {
  int at = position_in(kBigEndian, category);
  return at < 0 ? category : static_cast<uint8_t>(kNative[at]);
}

}  // namespace debugengine
