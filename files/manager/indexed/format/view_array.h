// One of an index view's entry arrays (keys, pointers, slots, serials,
// offsets): plain numbers side by side in the views' memory, as a vector
// holds them, but with room kept before the first element as well as after
// the last. An entry added or removed in place moves the elements on the
// shorter side of it, the ones before it when it lies in the first half:
// a quarter of the array on average instead of a half. Only the view
// in memory is laid out so; the block's bytes are the file's format and
// are not touched here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "files/manager/pool/large_pages.h"

namespace filekeeper::vxkf {

template <typename T>
class ViewArray {
  static_assert(std::is_trivially_copyable_v<T>, "a view array holds plain numbers");

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  ViewArray() = default;
  ViewArray(const ViewArray& other) { *this = other; }
  ViewArray(ViewArray&& other) noexcept { swap(other); }
  ViewArray& operator=(const ViewArray& other) {
    if (this != &other) {
      size_ = 0;
      reserve(other.size_);
      copy(data(), other.data(), other.size_);
      size_ = other.size_;
    }
    return *this;
  }
  ViewArray& operator=(ViewArray&& other) noexcept {
    ViewArray gone(std::move(*this));
    swap(other);
    return *this;
  }
  ~ViewArray() {
    if (storage_ != nullptr) ViewAllocator<T>().deallocate(storage_, total_);
  }
  void swap(ViewArray& other) noexcept {
    std::swap(storage_, other.storage_);
    std::swap(total_, other.total_);
    std::swap(front_, other.front_);
    std::swap(size_, other.size_);
  }

  T* data() { return storage_ + front_; }
  const T* data() const { return storage_ + front_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Elements that fit from the first one on without moving the array.
  size_t capacity() const { return total_ - front_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  friend bool operator==(const ViewArray& a, const ViewArray& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_ * sizeof(T)) == 0);
  }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void reserve(size_t n) {
    if (n > capacity()) make_room(n);
  }
  // Elements added are left as they are (ViewAllocator's default-initialisation).
  void resize(size_t n) {
    if (n > capacity()) make_room(n);
    size_ = n;
  }
  void clear() { size_ = 0; }
  void push_back(T value) {
    if (size_ == capacity()) make_room(std::max<size_t>(2 * size_, size_ + 8));
    data()[size_++] = value;
  }
  void pop_back() { --size_; }

  T* insert(const T* at, T value) { return insert_at(static_cast<size_t>(at - data()), &value, 1); }
  template <typename It>
  T* insert(const T* at, It first, It last) {
    size_t count = static_cast<size_t>(std::distance(first, last));
    const T* values = std::to_address(first);
    if (values + count > storage_ && values < storage_ + total_) {  // from this array itself: copy them first
      ViewArray own;
      own.resize(count);
      copy(own.data(), values, count);
      return insert_at(static_cast<size_t>(at - data()), own.data(), count);
    }
    return insert_at(static_cast<size_t>(at - data()), values, count);
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* erase(const T* first, const T* last) {
    size_t at = static_cast<size_t>(first - data());
    size_t count = static_cast<size_t>(last - first);
    size_t behind = size_ - at - count;
    if (at < behind) {
      move(data() + count, data(), at);
      front_ += count;
    } else {
      move(data() + at, data() + at + count, behind);
    }
    size_ -= count;
    return data() + at;
  }

 private:
  static void copy(T* to, const T* from, size_t count) {
    if (count > 0) std::memcpy(to, from, count * sizeof(T));
  }
  static void move(T* to, const T* from, size_t count) {
    if (count > 0) std::memmove(to, from, count * sizeof(T));
  }
  // Room for `n` elements from the first on, the free room split evenly
  // before and behind them: within the storage when it is large enough,
  // else in new storage with a quarter more.
  void make_room(size_t n) {
    if (n <= total_) {
      size_t front = (total_ - n) / 2;
      move(storage_ + front, data(), size_);
      front_ = front;
      return;
    }
    size_t total = n + n / 4 + 8;
    T* storage = ViewAllocator<T>().allocate(total);
    size_t front = (total - n) / 2;
    copy(storage + front, data(), size_);
    if (storage_ != nullptr) ViewAllocator<T>().deallocate(storage_, total_);
    storage_ = storage;
    total_ = total;
    front_ = front;
  }
  T* insert_at(size_t at, const T* values, size_t count) {
    size_t behind = size_ - at;
    if (at < behind && front_ < count) {
      // The shorter side has no room before it: spread the free room again.
      make_room_around(at, count);
    } else if (at < behind) {
      move(data() - count, data(), at);
      front_ -= count;
    } else if (size_ + count <= capacity()) {
      move(data() + at + count, data() + at, behind);
    } else {
      make_room_around(at, count);
    }
    copy(data() + at, values, count);
    size_ += count;
    return data() + at;
  }
  // The elements moved apart for `count` new ones at `at`, with the free
  // room left split evenly before and behind the array.
  void make_room_around(size_t at, size_t count) {
    size_t n = size_ + count;
    if (n > total_) {
      size_t total = n + n / 4 + 8;
      T* storage = ViewAllocator<T>().allocate(total);
      size_t front = (total - n) / 2;
      copy(storage + front, data(), at);
      copy(storage + front + at + count, data() + at, size_ - at);
      if (storage_ != nullptr) ViewAllocator<T>().deallocate(storage_, total_);
      storage_ = storage;
      total_ = total;
      front_ = front;
      return;
    }
    size_t front = (total_ - n) / 2;
    T* from = data();
    // Moved so that nothing is overwritten before it is read: the part
    // that moves toward the start first.
    if (storage_ + front <= from) {
      move(storage_ + front, from, at);
      move(storage_ + front + at + count, from + at, size_ - at);
    } else {
      move(storage_ + front + at + count, from + at, size_ - at);
      move(storage_ + front, from, at);
    }
    front_ = front;
  }

  T* storage_ = nullptr;
  size_t total_ = 0;  // elements of storage
  size_t front_ = 0;  // free elements before the first
  size_t size_ = 0;
};

}  // namespace filekeeper::vxkf
