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
#include <cstdint>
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
      copy(data_, other.data_, other.size_);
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
    if (data_ != nullptr) ViewAllocator<T>().deallocate(storage(), total_);
  }
  void swap(ViewArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(front_, other.front_);
    std::swap(total_, other.total_);
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Elements that fit from the first one on without moving the array.
  size_t capacity() const { return total_ - front_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  friend bool operator==(const ViewArray& a, const ViewArray& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
  }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(size_t n) {
    if (n > capacity()) make_room(n);
  }
  // Elements added are left as they are (ViewAllocator's default-initialisation).
  void resize(size_t n) {
    if (n > capacity()) make_room(n);
    size_ = static_cast<uint32_t>(n);
  }
  // resize to `n` where storage that must grow gets room for `room`
  // elements in all, no more, that room split about evenly before and
  // behind them (an index view's arrays get room for some insertions).
  void resize_in_room(size_t n, size_t room) {
    if (n > capacity()) {
      if (room < n) room = n;
      if (room <= total_) {
        make_room(n);
      } else {
        T* storage = ViewAllocator<T>().allocate(room);
        size_t front = line_front((room - n) / 2);
        copy(storage + front, data_, std::min<size_t>(size_, n));
        adopt(storage, room, front);
      }
    }
    size_ = static_cast<uint32_t>(n);
  }
  void clear() { size_ = 0; }
  void push_back(T value) {
    if (size_ == capacity()) make_room(std::max<size_t>(2 * size_, size_ + 8));
    data_[size_++] = value;
  }
  void pop_back() { --size_; }

  T* insert(const T* at, T value) { return insert_at(static_cast<size_t>(at - data_), &value, 1); }
  template <typename It>
  T* insert(const T* at, It first, It last) {
    size_t count = static_cast<size_t>(std::distance(first, last));
    const T* values = std::to_address(first);
    if (data_ != nullptr && values + count > storage() && values < storage() + total_) {
      // From this array itself: copied first.
      ViewArray own;
      own.resize(count);
      copy(own.data_, values, count);
      return insert_at(static_cast<size_t>(at - data_), own.data_, count);
    }
    return insert_at(static_cast<size_t>(at - data_), values, count);
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* erase(const T* first, const T* last) {
    size_t at = static_cast<size_t>(first - data_);
    size_t count = static_cast<size_t>(last - first);
    size_t behind = size_ - at - count;
    if (at < behind) {
      move(data_ + count, data_, at);
      place(front_ + count);
    } else {
      move(data_ + at, data_ + at + count, behind);
    }
    size_ -= static_cast<uint32_t>(count);
    return data_ + at;
  }

 private:
  // The room before the first element is kept in whole cache lines, so
  // that the elements lie on the lines as a vector's from the storage's
  // start would: a key of 16 bytes then never straddles two lines (a
  // search in a cold leaf would meet two misses for it).
  static size_t line_front(size_t front) {
    constexpr size_t kLine = 64 / sizeof(T) > 0 ? 64 / sizeof(T) : 1;
    return front / kLine * kLine;
  }
  static void copy(T* to, const T* from, size_t count) {
    if (count > 0) std::memcpy(to, from, count * sizeof(T));
  }
  static void move(T* to, const T* from, size_t count) {
    if (count > 0) std::memmove(to, from, count * sizeof(T));
  }
  T* storage() const { return data_ - front_; }
  // The first element `front` elements into the storage.
  void place(size_t front) {
    data_ = storage() + front;
    front_ = static_cast<uint32_t>(front);
  }
  void adopt(T* storage, size_t total, size_t front) {
    if (data_ != nullptr) ViewAllocator<T>().deallocate(this->storage(), total_);
    data_ = storage + front;
    front_ = static_cast<uint32_t>(front);
    total_ = static_cast<uint32_t>(total);
  }
  // Room for `n` elements (no fewer than there are) from the first on, the
  // free room split about evenly before and behind them.
  void make_room(size_t n) { make_room_around(size_, n - size_); }
  T* insert_at(size_t at, const T* values, size_t count) {
    size_t behind = size_ - at;
    if (at < behind && front_ >= count) {
      move(data_ - count, data_, at);
      place(front_ - count);
    } else if (size_ + count <= capacity()) {
      move(data_ + at + count, data_ + at, behind);
    } else {
      // No room behind: the free room spread again, or more storage.
      make_room_around(at, count);
    }
    copy(data_ + at, values, count);
    size_ += static_cast<uint32_t>(count);
    return data_ + at;
  }
  // The elements moved apart for `count` new ones at `at`, with the free
  // room left split about evenly before and behind the array: within the
  // storage when it is large enough, else in new storage with a quarter
  // more.
  void make_room_around(size_t at, size_t count) {
    size_t n = size_ + count;
    if (n > total_) {
      size_t total = n + n / 4 + 128 / sizeof(T);
      T* storage = ViewAllocator<T>().allocate(total);
      size_t front = line_front((total - n) / 2);
      copy(storage + front, data_, at);
      copy(storage + front + at + count, data_ + at, size_ - at);
      adopt(storage, total, front);
      return;
    }
    size_t front = line_front((total_ - n) / 2);
    T* base = storage();
    T* from = data_;
    // Moved so that nothing is overwritten before it is read: the part
    // that moves toward the start first.
    if (base + front <= from) {
      move(base + front, from, at);
      move(base + front + at + count, from + at, size_ - at);
    } else {
      move(base + front + at + count, from + at, size_ - at);
      move(base + front, from, at);
    }
    place(front);
  }

  T* data_ = nullptr;   // the first element
  uint32_t size_ = 0;
  uint32_t front_ = 0;  // free elements before the first
  uint32_t total_ = 0;  // elements of storage
};

}  // namespace filekeeper::vxkf
