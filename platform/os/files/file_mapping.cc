#include "platform/os/files/file_mapping.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>

#include "platform/os/processes/fault_signals.h"

namespace platform::os {
namespace {

// The copy in progress on this thread, if any; the fault handler jumps back
// to it. The mask is not saved (no system call per copy); the one jump
// that happens unblocks the bus error the handler left blocked. In the
// static TLS block: every guarded read (several a READ of an indexed file)
// reaches it with one load instead of a call of __tls_get_addr, and so does
// the fault handler. The library is loaded with the program, or its eight
// bytes come from the surplus the loader keeps for such libraries.
[[gnu::tls_model("initial-exec")]] thread_local sigjmp_buf* guarded_copy = nullptr;

}  // namespace

FileView map_file_view(FileHandle handle, uint64_t length, bool writable) {
  if (length == 0) return {};
  // Files are opened for reading and writing where the system allows it, so
  // a handle's own access decides; one the system opened read-only refuses
  // the writable mapping.
  writable = writable && (file_access(handle) & kAccessWrite) != 0;
  void* base = writable ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0) : MAP_FAILED;
  writable = base != MAP_FAILED;
  if (!writable) base = mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, 0);
  if (base == MAP_FAILED) return {};
  // A shortened file faults its readers with SIGBUS; the handler that turns
  // it into a failed copy must be in place before the first read.
  route_fault_signals();
  return FileView{static_cast<const uint8_t*>(base), length, writable};
}

void unmap_file_view(FileView& view) {
  if (view.base != nullptr) munmap(const_cast<uint8_t*>(view.base), view.length);
  view = {};
}

bool read_in_file_view(const FileView& view, uint64_t offset, size_t count, ViewBytesReader read, void* context) {
  if (view.base == nullptr || offset > view.length || count > view.length - offset) return false;
  sigjmp_buf here;
  if (sigsetjmp(here, 0) != 0) {
    guarded_copy = nullptr;
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    return false;
  }
  guarded_copy = &here;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  read(view.base + offset, context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guarded_copy = nullptr;
  return true;
}

bool copy_from_file_view(const FileView& view, uint64_t offset, void* target, size_t count) {
  auto copy = [target, count](const uint8_t* bytes) { std::memcpy(target, bytes, count); };
  return read_in_file_view(view, offset, count, copy);
}

bool copy_to_file_view(const FileView& view, uint64_t offset, const void* source, size_t count) {
  if (!view.writable) return false;
  // The guarded run of read_in_file_view: a page that cannot be backed
  // faults the copy with SIGBUS as a read faults.
  auto copy = [source, count](const uint8_t* bytes) { std::memcpy(const_cast<uint8_t*>(bytes), source, count); };
  return read_in_file_view(view, offset, count, copy);
}

void leave_faulted_view_copy(int signal) {
  if (signal != SIGBUS || guarded_copy == nullptr) return;
  sigjmp_buf* target = guarded_copy;
  guarded_copy = nullptr;
  siglongjmp(*target, 1);
}

}  // namespace platform::os
