// Numbered messages (FU0MESS) and caption texts (FU0PARM) of the utility,
// from its two message libraries: filetoolmsg holds the message texts and
// is bound for each message; filetoolmsgja holds the captions and labels
// and stays bound until request 4 of FU0PARM.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "files/tools/services/services.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/libraries/resources.h"

namespace filetools {
namespace {

using platform::os::LibraryHandle;

// Turns a message number and its inserts into finished text and delivers it to one of three
// places: the caller's message area, standard error or a message box. FU0MESS gathers the inserts,
// message_text fetches the template, expand fills it and show picks the destination; for a box,
// show goes back through caption_text to FU0PARM for the title. The caption handle and both
// library names are shared state under caption_mutex. That mutex is not recursive, so nothing that
// holds it may call FU0PARM, caption_text or message_text.
constexpr const char* kMessageLibrary = "filetoolmsg";
constexpr const char* kCaptionLibrary = "filetoolmsgja";
constexpr const char* kLibraryMissing = "False to get message string from the %s.";
constexpr const char* kUtilityCaption = "COBOL FILE UTILITY";
constexpr const char* kInsertsOnly = "%1 %2 %3 %4 %5 %6 %7 %8";
constexpr int32_t kMessageCaption = 141;
constexpr size_t kWorkBlockSize = 1868;
// Counted in bytes: this cuts the template before its inserts go in, while kMaxExpandedText cuts
// the result afterwards.
constexpr size_t kMaxMessageText = 256;
constexpr size_t kMaxExpandedText = 1552;
constexpr size_t kMaxCaptionText = 1552;
constexpr int kMaxInserts = 8;
// Caller-area limits of a message: UTF-8 of a Unicode program, YMK of an
// EBCDIC-type program, ANSI text (the area's size less its terminator).
constexpr size_t kUtf8AreaLimit = 255;
constexpr size_t kYmkAreaLimit = 510;

// Decides only the icon of a message box; an id outside this list gets the exclamation icon.
bool is_information_message(int32_t id) {
  return id == 1012 || id == 1016 || id == 1145 || id == 1147 || id == 1148 || id == 1152;
}

// The caption library stays bound across calls; the lock keeps threads
// that run the copy, move and delete subroutines (which hold no file
// manager lock) from binding or unbinding it under each other.
std::mutex caption_mutex;
LibraryHandle caption_library = nullptr;
std::string message_library_name = kMessageLibrary;
std::string caption_library_name = kCaptionLibrary;

LibraryHandle load(const std::string& name) { return platform::os::load_library(name, &caption_mutex); }

// Takes no lock and receives the name as a copy, so callers can release caption_mutex first.
// Without a context, as from FU0PARM, the notice goes to a box.
void report_missing_library(const UtilityContext* context, const std::string& name) {
  char notice[300];
  std::snprintf(notice, sizeof notice, kLibraryMissing, platform::os::library_file_name(name).c_str());
  if (context != nullptr && context->messageBoxFlag != 1) {
    std::fprintf(stderr, "%s\n", notice);
    return;
  }
  platform::os::message_box(notice, kUtilityCaption,
                            platform::os::box_style_from_flags(platform::os::kBoxTaskModal |
                                                               platform::os::kBoxIconStop));
}

std::optional<std::string> message_text(const UtilityContext* context, int32_t id) {
  std::string name;
  {
    // The lock covers only the copy of the name. The library itself is bound to a local handle and
    // freed in this same call, so threads share nothing after this block.
    std::lock_guard<std::mutex> hold(caption_mutex);
    name = message_library_name;
  }
  LibraryHandle library = load(name);
  if (library == nullptr) {
    report_missing_library(context, name);
    return std::nullopt;
  }
  std::optional<std::string> text = platform::os::load_string(library, static_cast<uint32_t>(id));
  platform::os::free_library(library);
  if (text && text->size() > kMaxMessageText) text->resize(kMaxMessageText);
  return text;
}

// "%" and a digit 0 to 8 stand for an insert; any other "%" stays.
std::string expand(const std::string& format, const std::string (&inserts)[kMaxInserts + 1]) {
  std::string out;
  for (size_t i = 0; i < format.size() && out.size() < kMaxExpandedText; ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '8') {
      // Only one digit is read, so "%10" gives insert 1 followed by "0", and "%9" stays as it
      // stands. Inserted text is not scanned again: a "%2" inside an insert comes out literally.
      out += inserts[format[i + 1] - '0'];
      ++i;
    } else {
      out += format[i];
    }
  }
  // The last insert can carry the text past the limit, since the loop tests the size only before
  // each step. The line end is added after the cut, so the result can reach 1,553 bytes.
  if (out.size() > kMaxExpandedText) out.resize(kMaxExpandedText);
  return out + "\n";
}

// Caller mode is tested first and wins over messageBoxFlag; with a null area the message is
// dropped and the answer is still 0. A null context always leads to the box, the only path that
// uses `style` and returns the user's answer.
int32_t show(UtilityContext* context, int32_t id, uint32_t style, const std::string& text) {
  if (context != nullptr && context->messageMode == -1) {
    if (context->callerMessageArea == nullptr) return 0;
    int32_t kind = ProgramCharacterKind();
    size_t limit = kind == kUnicodeProgram ? kUtf8AreaLimit
                   : kind == kEbcdicProgram ? kYmkAreaLimit
                                            : kMessageAreaSize - 1;
    store_area_text_within(text, context->callerMessageArea, limit);
    return 0;
  }
  // The texts are ANSI (the program's code): the user reads them in the
  // user's code set, the desktop in UTF-8.
  if (context != nullptr && context->messageBoxFlag == 0) {
    std::fputs(platform::os::user_text_from_ansi(text).c_str(), stderr);
    return 0;
  }
  uint32_t icon = is_information_message(id) ? platform::os::kBoxIconInformation : platform::os::kBoxIconExclamation;
  platform::os::BoxAnswer answer = platform::os::ansi_message_box(
      text, caption_text(kMessageCaption),
      platform::os::box_style_from_flags(platform::os::kBoxTaskModal | icon | style));
  return static_cast<int32_t>(answer);
}

}  // namespace

// The buffer has room for the longest caption and its terminator, which FU0PARM writes without
// being told a size. The text then ends at its first null byte.
std::string caption_text(int32_t id) {
  std::string text(kMaxCaptionText + 1, '\0');
  if (FU0PARM(text.data(), id, 0) != 1) return std::string();
  text.resize(std::strlen(text.c_str()));
  return text;
}

void set_message_library_names(std::string message_library, std::string caption_library_text) {
  std::lock_guard<std::mutex> hold(caption_mutex);
  message_library_name = message_library.empty() ? kMessageLibrary : std::move(message_library);
  caption_library_name = caption_library_text.empty() ? kCaptionLibrary : std::move(caption_library_text);
  // Unbinding here makes the next caption request bind the new name. The message library needs no
  // such step because it is bound afresh for each message.
  if (caption_library != nullptr) platform::os::free_library(caption_library);
  caption_library = nullptr;
}

}  // namespace filetools

// Any request other than 4 fetches a caption, binding the library on first use. `target` must hold
// 1,553 bytes, as no capacity is passed. Request 4 answers 1 even when nothing was bound.
int32_t FU0PARM(char* target, int32_t id, int32_t request) {
  using namespace filetools;
  std::unique_lock<std::mutex> hold(caption_mutex);
  if (request == 4) {
    if (caption_library != nullptr) platform::os::free_library(caption_library);
    caption_library = nullptr;
    return 1;
  }
  if (caption_library == nullptr) {
    caption_library = load(caption_library_name);
    if (caption_library == nullptr) {
      // The name is copied and the lock released before the notice, because a message box can stay
      // open for long and would hold up other threads that need captions.
      std::string name = caption_library_name;
      hold.unlock();
      report_missing_library(nullptr, name);
      return 0;
    }
  }
  std::optional<std::string> text = platform::os::load_string(caption_library, static_cast<uint32_t>(id));
  if (!text || target == nullptr) return 0;
  size_t size = std::min(text->size(), kMaxCaptionText);
  std::memcpy(target, text->data(), size);
  target[size] = '\0';
  return 1;
}

// The variable arguments must be C strings, and those past the eighth are ignored. Returns -1 when
// the work block cannot be had, before anything is shown; otherwise the answer from show.
int32_t FU0MESS(UtilityContext* context, int32_t id, uint32_t style, int32_t count, ...) {
  using namespace filetools;
  void* work = nullptr;
  if (FU0MEMO(context, 2, kWorkBlockSize, &work) != 0) return -1;
  std::string inserts[kMaxInserts + 1];
  char number[16];
  // Insert 0 is the message's own number, so "%0" with id 141 gives "MESS0141". The longest
  // result, for the lowest int32_t, is 15 characters and just fits with its terminator.
  std::snprintf(number, sizeof number, "MESS%04d", id);
  inserts[0] = number;
  if (count > kMaxInserts) count = kMaxInserts;
  va_list arguments;
  va_start(arguments, count);
  for (int32_t i = 1; i <= count; ++i) {
    const char* insert = va_arg(arguments, const char*);
    // A null insert stays an empty string, as do the ones beyond `count`.
    if (insert != nullptr) inserts[i] = insert;
  }
  va_end(arguments);
  std::optional<std::string> format = message_text(context, id);
  // Without a template the inserts are still shown, joined by blanks and without the message
  // number: "A" and "B" give "A B" and six trailing blanks.
  int32_t answer = show(context, id, style, expand(format.value_or(kInsertsOnly), inserts));
  FU0MEMO(context, 3, 0, &work);
  return answer;
}
