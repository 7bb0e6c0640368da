// Room for `count` values of a trivial type: on the stack when there are
// no more than N of them, on the heap otherwise. The layout writes every
// field through buffers of this kind, so that a field of the usual size
// allocates nothing.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace formengine {

template <typename T, size_t N>
class ShortRoom {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  explicit ShortRoom(size_t count) {
    if (count > N) {
      long_.resize(count);
      data_ = long_.data();
    }
  }
  ShortRoom(const ShortRoom&) = delete;
  ShortRoom& operator=(const ShortRoom&) = delete;
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  T short_[N];
  std::vector<T> long_;
  T* data_ = short_;
};

}  // namespace formengine
