/*
 * Keeps a mapped view in the OsFile and copies reads and writes through it, with view_valid
 * marking how far bytes are known to lie in the file. A request that reaches past that mark is
 * turned down; note_file_extent and note_written_extent raise it once a system call has proved a
 * new end. A copy that fails drops the view, and the false result sends the caller back to a
 * system call.
 */
#include "files/manager/os/file_views.h"

#include <cstring>

#include "files/manager/os/os_file.h"
#include "platform/os/settings/settings.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

// A view is reserved beyond the file, so that a growing file is remapped
// only each time it doubles.
constexpr uint64_t kSmallestView = 1u << 20;

// The view gets at least twice the bytes asked for: an end of 700,000 outgrows 1,048,576 and gets
// 2,097,152.
uint64_t view_length_for(uint64_t end) {
  uint64_t length = kSmallestView;
  while (length < 2 * end) length *= 2;
  return length;
}

bool may_use_view(const OsFile& file) {
  return is_disk(file) && (file.state & kOsOpen) != 0 && reads_bound_to_system(file.calls);
}

}  // namespace

bool read_from_view(OsFile& file, uint64_t offset, void* buffer, uint32_t count) {
  auto copy = [buffer, count](const uint8_t* bytes) { std::memcpy(buffer, bytes, count); };
  return read_in_view(file, offset, count, copy);
}

bool read_in_view(OsFile& file, uint64_t offset, uint32_t count, os::ViewBytesReader read, void* context) {
  // Testing offset first keeps the unsigned view_valid - offset from wrapping, and no sum of
  // offset and count can overflow.
  if (file.view.base == nullptr || offset > file.view_valid || count > file.view_valid - offset) return false;
  if (os::read_in_file_view(file.view, offset, count, read, context)) return true;
  drop_view(file);
  return false;
}

bool write_to_view(OsFile& file, uint64_t offset, const void* buffer, uint32_t count) {
  if (!file.view.writable || offset > file.view_valid || count > file.view_valid - offset) return false;
  if (!writes_bound_to_system(file.calls)) return false;
  // A write fault injected fails the write call: the call then answers it.
  if (os::fault_injected("file_write")) return false;
  if (os::copy_to_file_view(file.view, offset, buffer, count)) return true;
  drop_view(file);
  return false;
}

void note_file_extent(OsFile& file, uint64_t end) {
  if (end <= file.view_valid) return;
  // The mapping already reaches this far, so raising the mark is enough and nothing is remapped.
  if (file.view.base != nullptr && end <= file.view.length) {
    file.view_valid = end;
    return;
  }
  if (!may_use_view(file)) return;
  drop_view(file);
  const auto handle = static_cast<os::FileHandle>(file.handle);
  auto status = os::file_status(handle);
  uint64_t size = status && status->size > end ? status->size : end;
  file.view = os::map_file_view(handle, view_length_for(size), true);
  if (file.view.base != nullptr) file.view_valid = size;
}

void make_view(OsFile& file) {
  if (file.view.base != nullptr || !may_use_view(file)) return;
  auto status = os::file_status(static_cast<os::FileHandle>(file.handle));
  if (status && status->size > 0) note_file_extent(file, status->size);
}

void note_written_extent(OsFile& file, uint64_t end) {
  if (file.view.base != nullptr && end > file.view_valid && end <= file.view.length) file.view_valid = end;
}

void drop_view(OsFile& file) {
  os::unmap_file_view(file.view);
  file.view_valid = 0;
}

}  // namespace filekeeper
