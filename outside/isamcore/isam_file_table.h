// The open files of an ISAM library (or of one session): a file handle is
// an index into the table, reused once its file is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "outside/isamcore/isam_file.h"

namespace isamcore {

class IsamFileTable {
 public:
  explicit IsamFileTable(size_t capacity) : capacity_(capacity) {}
  // The new file's handle, or -1 when the table is full.
  int32_t add(std::unique_ptr<IsamFile> file) {
    for (size_t i = 0; i < files_.size(); ++i) {
      if (!files_[i]) {
        files_[i] = std::move(file);
        return static_cast<int32_t>(i);
      }
    }
    if (files_.size() >= capacity_) return -1;
    files_.push_back(std::move(file));
    return static_cast<int32_t>(files_.size() - 1);
  }
  IsamFile* get(int32_t handle) const {
    if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) return nullptr;
    return files_[handle].get();
  }
  bool remove(int32_t handle) {
    if (get(handle) == nullptr) return false;
    files_[handle].reset();
    return true;
  }
  bool empty() const {
    for (const auto& file : files_) {
      if (file) return false;
    }
    return true;
  }
  void clear() { files_.clear(); }

 private:
  size_t capacity_;
  std::vector<std::unique_ptr<IsamFile>> files_;
};

}  // namespace isamcore
