// The message file (@MessOutFile): messages are appended with their time,
// in the encoding the file already has, under a lock on its first 10 bytes
// so that several processes can share one file.

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/files/file_path.h"
#include "runtime/core/messages/message_service.h"

namespace runcore {
namespace {

// A longer option value is cut to this many UTF-16 units by option_value, not rejected.
constexpr size_t kFileNameUnits = 1600;
constexpr uint64_t kLockedBytes = 10;

enum class FileEncoding { kAnsi, kUtf16, kUtf8 };

constexpr uint8_t kUtf16Mark[] = {0xFF, 0xFE};
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// Used only when the file itself gives no answer; any code set other than 1 or 2 means ANSI.
FileEncoding encoding_of_code_set(const PCB* pcb) {
  switch (pcb->run_code_set) {
    case 1: return FileEncoding::kUtf16;
    case 2: return FileEncoding::kUtf8;
    default: return FileEncoding::kAnsi;
  }
}

// The encoding of an existing file from its first bytes; a new file (or
// one whose start cannot be read) takes the run's text-file code set and
// gets its mark.
FileEncoding choose_encoding(PCB* pcb, platform::os::FileHandle file, bool is_new) {
  uint8_t start[3] = {};
  uint32_t done = 0;
  bool readable = !is_new && platform::os::file_read(file, start, sizeof start, &done);
  if (readable) {
    // The count read is checked too, so a file holding just the two-byte mark is still UTF-16,
    // while a readable file with fewer than two bytes is ANSI and gets no mark.
    if (done >= 2 && start[0] == 0xFF && start[1] == 0xFE) return FileEncoding::kUtf16;
    if (done == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) return FileEncoding::kUtf8;
    return FileEncoding::kAnsi;
  }
  FileEncoding encoding = encoding_of_code_set(pcb);
  if (is_new && encoding == FileEncoding::kUtf16) platform::os::file_write_at(file, 0, kUtf16Mark, sizeof kUtf16Mark);
  if (is_new && encoding == FileEncoding::kUtf8) platform::os::file_write_at(file, 0, kUtf8Mark, sizeof kUtf8Mark);
  return encoding;
}

// UTF-16 units go out low byte first to match the FF FE mark: u'A' (0x0041) becomes 41 00, and the
// line end becomes 0D 00 0A 00.
std::string encoded(const FormedMessage& message, FileEncoding encoding) {
  std::u16string text = message.stamped();
  if (encoding == FileEncoding::kUtf16) {
    if (message.line_end) text += u"\r\n";
    std::string bytes;
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  }
  std::string bytes = encoding == FileEncoding::kUtf8 ? to_utf8(text) : to_ansi_with_default(text, '?');
  if (message.line_end) bytes += "\r\n";
  return bytes;
}

// Call with the range lock held: the end is looked up first and written at afterwards, and another
// process appending in between would move it.
void append(platform::os::FileHandle file, const std::string& bytes) {
  uint64_t end = 0;
  if (!platform::os::file_seek(file, 0, platform::os::SeekFrom::kEnd, &end)) return;
  uint32_t done = 0;
  platform::os::file_write(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
}

}  // namespace

bool write_message_file(const MessageCall& call, const MessageContext& context, const FormedMessage& message) {
  PCB* pcb = call.pcb;
  std::u16string name = option_value(pcb, u"@MessOutFile", kFileNameUnits);
  // False hands the message on to the console or message box.
  if (name.empty() || name.find_first_of(u"*?") != std::u16string::npos) return false;
  auto utf8_name = platform::os::utf16_to_utf8(name);
  if (!utf8_name) return false;
  std::string path = platform::os::native_path(*utf8_name);

  bool multithread = pcb->single_thread != 1;
  bool locked = false;
  if (multithread) {
    uint32_t error = 0;
    int32_t result = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, LOCK_MESSAGE_FILE, &error);
    // Result -1 is an abandoned lock, which the caller owns all the same, so it is given back
    // before leaving. After any other failure the code goes on without this lock and release()
    // does nothing.
    locked = result == 0 || result == -1;
    if (result == -1) {
      pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, LOCK_MESSAGE_FILE, nullptr);
      return false;
    }
  }
  auto release = [&] {
    if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, LOCK_MESSAGE_FILE, nullptr);
  };

  // Must come before the open, which creates a missing file and would make each file look old.
  bool is_new = !platform::os::file_status(path).has_value();
  auto file = platform::os::file_open(path, platform::os::kAccessReadWrite, platform::os::kShareReadWrite,
                                      platform::os::Disposition::kOpenAlways);
  if (file == platform::os::kInvalidFile) {
    release();
    return false;
  }
  if (platform::os::lock_range(file, 0, kLockedBytes, true) != platform::os::LockResult::kGranted) {
    platform::os::file_close(file);
    release();
    return false;
  }
  FileEncoding encoding = choose_encoding(pcb, file, is_new);
  // A filtered message still counts as handled: with the level option at "E", a W message (rank 1
  // below 2) is not written, yet true is returned and no console output follows.
  if (filter_message(pcb, message, message.text_number ? u"" : u"@ZEV_MESS_LEVEL_CONSOLE") == FilterResult::kPass) {
    append(file, encoded(message, encoding));
  }
  platform::os::unlock_range(file, 0, kLockedBytes);
  platform::os::file_close(file);
  release();
  // route_message returns at once on true, so the return code and debugger step has to happen
  // here.
  finish_output(call, context, message);
  return true;
}

}  // namespace runcore
