#include "debugger/engine/evaluation/access/fetch_shapes.h"

#include <array>
#include <initializer_list>

#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {
namespace {

constexpr std::array<fetch_shape, 256> make_shapes() {
  std::array<fetch_shape, 256> shapes{};
  auto put = [&](fetch_shape shape, std::initializer_list<int> categories) {
    for (int category : categories) shapes[static_cast<size_t>(category)] = shape;
  };
  using p = fetch_place;
  put({kValueInt32, 1, p::first}, {1, 5, 53, 57});
  put({kValueInt32, 1, p::right}, {42, 46});
  put({kValueInt32, 2, p::first}, {2, 6, 54, 58});
  put({kValueInt32, 2, p::unsigned_first}, {28});
  put({kValueInt32, 2, p::right}, {43, 47});
  put({kValueInt32, 3, p::first}, {64, 65, 68, 69});
  put({kValueInt32, 3, p::right}, {66, 67});
  put({kValueInt32, 4, p::whole}, {3, 7, 21, 25, 30, 44, 48, 55, 59, 61, 62});
  // Pointers hold 8-byte addresses on x86-64.
  put({kValueInt64, 8, p::whole}, {22});
  put({kValueInt64, 5, p::first}, {70, 71, 74, 75});
  put({kValueInt64, 5, p::right}, {72, 73});
  put({kValueInt64, 6, p::first}, {76, 77, 80, 81});
  put({kValueInt64, 6, p::right}, {78, 79});
  put({kValueInt64, 7, p::first}, {82, 83, 86, 87});
  put({kValueInt64, 7, p::right}, {84, 85});
  put({kValueInt64, 8, p::whole}, {4, 8, 45, 49, 56, 60});
  put({kValueFloat, 4, p::whole}, {9});
  put({kValueDouble, 8, p::whole}, {10});
  put({kValueFloat16, 16, p::whole}, {11});
  put({kValueText, 0, p::data}, {17, 37, 38});
  put({kValueNational, 0, p::data}, {18, 40});
  put({kValueBytes, 0, p::data}, {29, 32, 35, 36});
  put({kValueZoned, 0, p::data}, {31});
  put({kValueExternalFloat, 0, p::data}, {33});
  put({kValueBoolean, 0, p::data}, {34});
  put({kValueObjectRef, 8, p::object}, {88, 91});
  put({kValueObjectRef, 8, p::runtime}, {90});
  return shapes;
}
constexpr std::array<fetch_shape, 256> kShapes = make_shapes();

}  // namespace

fetch_shape acc_fetch_shape(uint8_t category) { return kShapes[category]; }

}  // namespace debugengine
