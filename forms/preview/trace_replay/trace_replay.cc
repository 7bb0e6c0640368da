#include "forms/preview/trace_replay/trace_replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "forms/engine/print_api_records.h"
#include "forms/preview/messages/preview_messages.h"
#include "forms/preview/command_line/preview_options.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_parents.h"

namespace printpreview {
namespace {

// The data length in a control record.
constexpr size_t kControlLengthOffset = 92;

// The description of the trace file in file messages.
constexpr char kLogFileDescription[] = "ログファイル";

enum TraceKind : uint8_t {
  kEndOfOperation = 0,
  kMarker = 1,
  kOpenBlock = 2,     // "ZECB"
  kControl = 3,       // "DCOM"
  kRecordData = 4,    // "REC"
  kPrtf = 5,
  kPrt4 = 6,
  kPage = 7,
  kOverlay = 8,
  kPageFormData = 9,  // "PFCD"
  kPrti = 10,
  kMedn = 11,
  kMed = 12,
  kTrmc = 13,
  kPrtm = 15,
  kControlEx = 16,    // "DCOMEX"
  kControlTable = 17, // "CTLREC"
};

// What a data kind's length may be: exactly `exact`, at most `maximum`, or
// anything (both 0).
struct KindLength {
  uint32_t exact;
  uint32_t maximum;
};

std::optional<KindLength> kind_length(uint8_t kind) {
  switch (kind) {
    case kOpenBlock:
    case kControl:
      return KindLength{256, 0};
    case kControlEx:
      return KindLength{static_cast<uint32_t>(forms::kStoredExtendedControlRecordSize), 0};
    case kPage:
      return KindLength{static_cast<uint32_t>(forms::kStoredPageBlockSize), 0};
    case kOverlay:
      return KindLength{static_cast<uint32_t>(forms::kOverlayBlockSize), 0};
    case kTrmc:
      return KindLength{6, 0};
    case kPrtf:
      return KindLength{0, 256};
    case kMedn:
      return KindLength{0, 260};
    case kRecordData:
    case kPrt4:
    case kPageFormData:
    case kPrti:
    case kMed:
    case kPrtm:
    case kControlTable:
      return KindLength{0, 0};
    default:
      return std::nullopt;
  }
}

struct Entry {
  int code;
  const char* name;
};

constexpr Entry kEntries[] = {{1, "ZelpOpen"},   {2, "ZelpOpenPP"}, {3, "ZelpRead"},   {4, "ZelpWrite"},
                              {5, "ZelpClose"},  {6, "ZelpPgctl"},  {7, "ZelpChgovl"}, {8, "ZelpLWrite"},
                              {10, "ZelpHwnd"}};

const char* entry_name(int code) {
  for (const Entry& entry : kEntries) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

// The trace file read through a 4,096-byte buffer, knowing its offset.
class TraceReader {
 public:
  ~TraceReader() {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool open(const std::string& name) {
    file_ = std::fopen(name.c_str(), "rb");
    if (file_ == nullptr) {
      if (errno == EBUSY || errno == ETXTBSY) {
        preview_message_box(kMsgFileInUse, MessageKind::kOk, {name});
      } else {
        preview_message_box(kMsgOpenFailed, MessageKind::kOk,
                            {std::string(kLogFileDescription), name, int64_t{errno}});
      }
      return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 4096);
    name_ = name;
    return true;
  }
  // The bytes read; fewer at the end of the file. A read failure shows its
  // message and sets failed().
  size_t read(void* into, size_t count) {
    size_t got = std::fread(into, 1, count, file_);
    offset_ += got;
    if (got < count && std::ferror(file_)) {
      failed_ = true;
      preview_message_box(kMsgInputOutputError, MessageKind::kOk,
                          {std::string(kLogFileDescription), name_, int64_t{errno}});
    }
    return got;
  }
  uint64_t offset() const { return offset_; }
  bool failed() const { return failed_; }

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  uint64_t offset_ = 0;
  bool failed_ = false;
};

// One run: the buffers, the open job and the entries found so far.
class Replay {
 public:
  Replay(const std::string& printer_info) : printer_info_(printer_info) {}
  ~Replay() {
    if (handle_ != -1) {
      if (auto close = entry<forms::ZelpCloseEntry>(5, false)) close(handle_, &control_.record);
    }
    if (library_ != nullptr) platform::os::free_library(library_);
  }

  bool load(const std::string& library) {
    // Of the installation only: never a stray file found along the system's
    // search path or in the current folder.
    uint32_t error = 0;
    library_ = platform::os::load_installed_library(library, reinterpret_cast<const void*>(&reproduce_from_trace),
                                                    &error);
    if (library_ == nullptr) {
      preview_message_box(kMsgLibraryLink, MessageKind::kOk,
                          {platform::os::library_file_name(library), int64_t{error}});
      return false;
    }
    record_data_.assign(65536, 0);
    control_table_.assign(forms::kControlTableSize, 0);
    return true;
  }

  ReplayResult run(TraceReader& trace) {
    for (;;) {
      uint64_t start = trace.offset();
      uint8_t kind;
      if (trace.read(&kind, 1) == 0) {
        if (trace.failed()) return ReplayResult::kError;
        return execute_pending() ? ReplayResult::kNormalEnd : ReplayResult::kError;
      }
      if (kind == kEndOfOperation) {
        if (!execute_pending()) return ReplayResult::kError;
        continue;
      }
      if (kind == kMarker) {
        uint8_t code;
        if (trace.read(&code, 1) != 1) return damaged(trace, start);
        if (!execute_pending()) return ReplayResult::kError;
        pending_ = code;
        pending_offset_ = start;
        continue;
      }
      uint32_t length;
      uint8_t length_bytes[4];
      if (trace.read(length_bytes, 4) != 4) return damaged(trace, start);
      length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 | uint32_t{length_bytes[3]} << 24;
      std::optional<KindLength> rule = kind_length(kind);
      if (!rule || length > kMaxTraceRecord || (rule->maximum != 0 && length > rule->maximum)) {
        return damaged(trace, start);
      }
      std::vector<uint8_t>* data = buffer_of(kind);
      std::vector<uint8_t> scratch;
      if (data == nullptr) data = &scratch;
      try {
        // One zero byte after the data: texts among it end within the buffer.
        if (data->size() <= length) data->resize(length + 1);
      } catch (const std::bad_alloc&) {
        preview_message_box(kMsgNoMemory, MessageKind::kOk, {});
        return ReplayResult::kError;
      }
      if (trace.read(data->data(), length) != length) return damaged(trace, start);
      (*data)[length] = 0;
      if (rule->exact != 0 && length != rule->exact) {
        // Read, but a fixed record of the wrong size ends the run.
        preview_message_box(kMsgBadLogData, MessageKind::kOk, {static_cast<int64_t>(start)});
        return ReplayResult::kNormalEnd;
      }
      take(kind, *data, length);
    }
  }

 private:
  ReplayResult damaged(const TraceReader& trace, uint64_t start) {
    if (!trace.failed()) preview_message_box(kMsgBadLogData, MessageKind::kOk, {static_cast<int64_t>(start)});
    return ReplayResult::kError;
  }

  // The buffer a kind's data is read into; null for the kinds whose data
  // only needs reading past.
  std::vector<uint8_t>* buffer_of(uint8_t kind) {
    switch (kind) {
      case kRecordData:
        return &record_data_;
      case kPrt4:
        return &prt4_;
      case kPageFormData:
        return &page_form_data_;
      case kControlTable:
        return &control_table_;
      default:
        return &fixed_;
    }
  }

  // Puts a record's data where its kind goes.
  void take(uint8_t kind, std::vector<uint8_t>& data, uint32_t length) {
    switch (kind) {
      case kOpenBlock:
        forms::from_stored(data.data(), open_);
        open_.owner_window = nullptr;
        open_table_slot_ = data[24] | data[25] | data[26] | data[27];
        break;
      case kControl:
        forms::from_stored(data.data(), control_.record);
        break;
      case kControlEx:
        forms::from_stored(data.data(), control_.record);
        std::memcpy(control_.reserved, data.data() + forms::kStoredControlRecordSize, sizeof control_.reserved);
        std::memcpy(control_.extension, data.data() + forms::kControlExtensionOffset, forms::kControlExtensionSize);
        break;
      case kPage:
        forms::from_stored(data.data(), page_);
        break;
      case kOverlay:
        std::memcpy(overlay_.bytes, data.data(), sizeof overlay_.bytes);
        break;
      case kPrt4:
        prt4_present_ = true;
        break;
      case kControlTable:
        // A table shorter than the one the open block addresses ends in zeros.
        std::memset(data.data() + length, 0, data.size() - length);
        break;
      default:
        break;
    }
  }

  template <typename Function>
  Function entry(int code, bool report = true) {
    void*& found = found_[code];
    if (found == nullptr) found = platform::os::find_symbol(library_, entry_name(code));
    if (found == nullptr && report) {
      preview_message_box(kMsgMissingFunction, MessageKind::kOk,
                          {std::string(entry_name(code)), int64_t{platform::os::kErrorProcNotFound}});
    }
    return reinterpret_cast<Function>(found);
  }

  // Executes the pending operation, if any; false when the run ends.
  bool execute_pending() {
    int code = pending_;
    pending_ = 0;
    if (code == 0) return true;
    const char* name = entry_name(code);
    if (name == nullptr) {
      preview_message_box(kMsgBadLogData, MessageKind::kOk, {static_cast<int64_t>(pending_offset_)});
      return false;
    }
    // Let the window repaint between the calls.
    // The quit message stays queued for the window's own loop.
    while (auto next = platform::ui::look_at_next_message()) {
      if (next->message == platform::ui::kQuitMessage) break;
      platform::ui::dispatch_message(*platform::ui::peek_message());
    }
    bool opening = code == 1 || code == 2;
    if (!opening && handle_ == -1) {
      preview_message_box(kMsgNotOpened, MessageKind::kOk, {std::string(name)});
      return false;
    }
    forms::ZelpCtlRec* control = &control_.record;
    int32_t result = -1;
    if (opening) {
      auto open = entry<forms::ZelpOpenEntry>(code);
      if (open == nullptr) return false;
      uint32_t flags = 0;
      std::memcpy(&flags, open_.head + 4, sizeof flags);
      if (code == 1 && (flags & forms::kOpenControlTableFlag) != 0 && open_table_slot_ != 0) {
        open_.control_table = control_table_.data();
      }
      const intptr_t handle = open(&open_, control, printer_info_.c_str(), prt4_present_ ? prt4_.data() : nullptr);
      result = handle == -1 ? -1 : 0;
      if (handle != -1) handle_ = handle;
    } else if (code == 5) {
      auto close = entry<forms::ZelpCloseEntry>(code);
      if (close == nullptr) return false;
      result = close(handle_, control);
      if (result == 0) handle_ = -1;
    } else if (code == 6) {
      auto pgctl = entry<forms::ZelpPgctlEntry>(code);
      if (pgctl == nullptr) return false;
      page_.form_data = page_form_data_.empty() ? nullptr : page_form_data_.data();
      result = pgctl(handle_, control, &page_);
    } else if (code == 7) {
      auto chgovl = entry<forms::ZelpChgovlEntry>(code);
      if (chgovl == nullptr) return false;
      result = chgovl(handle_, control, &overlay_);
    } else if (code == 10) {
      auto hwnd = entry<forms::ZelpHwndEntry>(code);
      if (hwnd == nullptr) return false;
      result = hwnd(handle_, nullptr);
    } else {
      auto data = entry<forms::ZelpDataEntry>(code);
      if (data == nullptr) return false;
      // The record buffer holds at least the length the control record
      // gives, so that the library reads and writes within it.
      uint32_t length = 0;
      std::memcpy(&length, control->head + kControlLengthOffset, sizeof length);
      if (length > kMaxTraceRecord) {
        preview_message_box(kMsgBadLogData, MessageKind::kOk, {static_cast<int64_t>(pending_offset_)});
        return false;
      }
      if (record_data_.size() < length) record_data_.resize(length);
      if (code == 4) control->extension = control_.extension;
      result = data(handle_, control, record_data_.data());
    }
    bool failed = opening ? result == -1 : result != 0;
    if (failed) {
      const char* status = reinterpret_cast<const char*>(control->head + forms::kControlStatusOffset);
      bool silent = status[0] == '9' && (status[1] == '2' || status[1] == 'L');
      if (!silent) {
        preview_message_box(kMsgEngineError, MessageKind::kOk, {std::string(name), std::string(status, 2)});
      }
      return false;
    }
    prt4_present_ = false;
    return true;
  }

  std::string printer_info_;
  platform::os::LibraryHandle library_ = nullptr;
  void* found_[11] = {};
  intptr_t handle_ = -1;
  int pending_ = 0;
  uint64_t pending_offset_ = 0;
  forms::ZelpOpenBlk open_{};
  forms::ZelpCtlRecEx control_{};
  forms::ZelpPageBlk page_{};
  forms::ZelpOverlayBlk overlay_{};
  bool open_table_slot_ = false;
  bool prt4_present_ = false;
  std::vector<uint8_t> record_data_;
  std::vector<uint8_t> control_table_;
  std::vector<uint8_t> prt4_;
  std::vector<uint8_t> page_form_data_;
  std::vector<uint8_t> fixed_;  // fixed records and the kinds only read past
};

}  // namespace

ReplayResult reproduce_from_trace(const std::string& trace_file, const std::string& library,
                                  const std::string& printer_info_file) {
  if (!platform::os::file_status(trace_file)) {
    preview_message_box(kMsgNotFound, MessageKind::kOk, {trace_file});
    return ReplayResult::kError;
  }
  Replay replay(printer_info_file);
  if (!replay.load(library)) return ReplayResult::kError;
  TraceReader trace;
  if (!trace.open(trace_file)) return ReplayResult::kError;
  return replay.run(trace);
}

void print_again(void* main_window) {
  auto window = static_cast<platform::ui::WindowHandle>(main_window);
  platform::ui::enable_window(window, false);
  const PreviewCommandLine& o = options();
  reproduce_from_trace(o.trace_file, "printapi", o.printer_info_file);
  platform::ui::enable_window(window, true);
  platform::ui::set_focus(window);
}

}  // namespace printpreview
