// Forming a message: the caller's inserts, the process and location texts,
// the text from the message library (or the fallback), and the time.

#include <cstdio>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"
#include "platform/os/time/local_time.h"
#include "platform/os/messages/message_format.h"
#include "platform/os/processes/process.h"
#include "platform/os/libraries/resources.h"
#include "runtime/core/messages/message_service.h"
#include "runtime/core/messages/message_severity.h"
#include "runtime/core/text/maker_code_set.h"

namespace runcore {
namespace {

// Turns one message call into a FormedMessage. form_message lays the caller's inserts, the process
// and location texts and the number into a fixed row of places; library_text fills the library's
// pattern from that row, and fallback_text takes over when it gives nothing. The severity comes
// from the runtime's own table first and from the text only when the table gives none. The
// environment settings are read anew for each message, so a change counts from the next one. The
// conversions at the end turn the UTF-16 result into bytes.
constexpr size_t kNameUnits = 256;
constexpr size_t kLocationUnits = 1600;
constexpr size_t kTextUnits = 1600;
// Told to QTR7COCN as the room in the record; the buffer has one byte more, and a longer answer is
// refused.
constexpr uint16_t kSourceLineCapacity = 19;
// Names in an area of level 69 are read as ANSI, those of level 70 as UTF-8 unless the process
// flag asks for ANSI.
constexpr uint8_t kFirstUnicodeFormatLevel = 70;

// Copies each char to one unit without decoding it, so it holds for ASCII only; names go through
// the platform's conversions instead.
std::u16string widen_ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The leading blank belongs to the text. With eight digits for each identifier it is 28 characters
// long.
std::u16string process_text() {
  char text[40];
  std::snprintf(text, sizeof text, " [PID:%08X TID:%08X]", platform::os::process_id(), platform::os::thread_id());
  return widen_ascii(text);
}

// A name of the program control area in UTF-16, at most 256 characters:
// ANSI for programs of the maker's code set or of old format levels, else
// UTF-8.
std::optional<std::u16string> area_name(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const char* name,
                                        size_t length) {
  // No name is an empty text, not a failure: nullopt would make location_text report a failed
  // conversion.
  if (name == nullptr) return std::u16string();
  std::string_view bytes(name, length);
  // Programs of the maker's code set hold their names in YMK; charsetlib
  // gives them in ANSI (nothing converts while its entries are not loaded).
  uint8_t code_set = area->code_set & 0x1F;
  if (is_maker_code_set(code_set) && pcb->conversion_library_table != nullptr) {
    YmkConversion converted = ymk_to_ansi(pcb, code_set, bytes);
    if (!converted.text) return std::nullopt;
    auto wide = platform::os::ansi_to_utf16(*converted.text);
    if (!wide) return std::nullopt;
    // Cut after the conversion, so the limit counts UTF-16 units and not the bytes of the name.
    return wide->substr(0, kNameUnits);
  }
  // The process flag decides before the area's format level does.
  bool ansi = (pcb->process_code_set_kind & 0x80) != 0 || area->format_level < kFirstUnicodeFormatLevel;
  auto wide = ansi ? platform::os::ansi_to_utf16(bytes) : platform::os::utf8_to_utf16(bytes);
  if (!wide) return std::nullopt;
  return wide->substr(0, kNameUnits);
}

// " LINE=" and the source line the debugging aids give for the address.
std::optional<std::u16string> source_line(PCB* pcb, PROGRAM_CONTROL_AREA* area, uintptr_t address) {
  if (pcb->vector.QTR7COCN == nullptr) return std::nullopt;
  struct {
    uint16_t length;
    char text[kSourceLineCapacity + 1];
  } record{};
  // The length goes in as the room available and comes back as the length of the text, 3 for
  // "120".
  record.length = kSourceLineCapacity;
  intptr_t result = pcb->vector.QTR7COCN(reinterpret_cast<intptr_t>(area), static_cast<intptr_t>(address),
                                         reinterpret_cast<intptr_t>(&record), 0, 0, 0, 0, 0);
  // The length is checked before it is used, or the view would reach past the record's buffer.
  if ((result != 0 && result != 4) || record.length > kSourceLineCapacity) return std::nullopt;
  return u" LINE=" + widen_ascii(std::string_view(record.text, record.length));
}

// Gives an empty text when no program area is known. For a text number only the names are given,
// without line or address.
std::u16string location_text(PCB* pcb, const MessageContext& context, bool text_number) {
  PROGRAM_CONTROL_AREA* area = context.area;
  if (area == nullptr) return {};
  std::u16string text;
  if (area->method_flags & PCA_METHOD) {
    auto class_name = area_name(pcb, area, area->class_name, area->class_name_length);
    auto method = area_name(pcb, area, area->program_name, area->name_length);
    // Reported without the location: the name that failed would fail again.
    if (!class_name || !method) conversion_failed(pcb, 1);
    // Both names are dereferenced here, so conversion_failed must not return when one is missing.
    text = u" CLASS=" + *class_name + u" METHOD=" + *method;
  } else {
    auto program = area_name(pcb, area, area->program_name, area->name_length);
    if (!program) conversion_failed(pcb, 1);
    text = u" PGM=" + *program;
  }
  if (!text_number) {
    // The source line the debugging aids know, else the line the program
    // recorded, else the address.
    const CURRENT_POSITION_RECORD* position = area->current_position;
    if (auto line = source_line(pcb, area, context.return_address)) {
      text += *line;
    } else if (area->format_level >= 69 && shorten_setting() == Shorten::kNo && position != nullptr &&
               position->line != 0) {
      char line_text[40];
      // A position of {7, 120} gives ". LINE=7-120", one of {0, 120} gives ". LINE=120".
      if (position->before_line != 0) {
        std::snprintf(line_text, sizeof line_text, ". LINE=%d-%d", position->before_line, position->line);
      } else {
        std::snprintf(line_text, sizeof line_text, ". LINE=%d", position->line);
      }
      text += widen_ascii(line_text);
    } else {
      char address[32];
      // The address given is four bytes before the return address: 0x1004 is shown as 00001000.
      std::snprintf(address, sizeof address, " ADR=%08lX", static_cast<unsigned long>(context.return_address - 4));
      text += widen_ascii(address);
    }
  }
  return text.substr(0, kLocationUnits);
}

// The text of the message library: "MSGID_nnnn" gives the message's
// identifier in the library's message table.
std::optional<std::u16string> library_text(PCB* pcb, uint32_t number, const std::vector<std::u16string>& places) {
  char name[16];
  // Number 97 looks up MSGID_0097. Four is the least width, so a five-digit number keeps its
  // digits.
  std::snprintf(name, sizeof name, "MSGID_%04u", number);
  auto library = pcb->language_library[2];
  auto identifier = platform::os::load_data_word(library, name);
  if (!identifier) return std::nullopt;
  auto pattern = platform::os::load_message_text(library, *identifier);
  if (!pattern) return std::nullopt;
  LANGUAGE_REQUEST request{};
  if (pcb->vector.QTR0LCSG == nullptr || pcb->vector.QTR0LCSG(pcb, 28, &request) != 1) return std::nullopt;
  auto wide = platform::os::utf8_to_utf16(*pattern);
  if (!wide) return std::nullopt;
  // Line ends that close the library's text are dropped afterwards; whether the message ends a
  // line is told by line_end alone.
  auto text = platform::os::format_message(*wide, places, kTextUnits);
  if (!text) return std::nullopt;
  while (!text->empty() && (text->back() == u'\n' || text->back() == u'\r')) text->pop_back();
  return text;
}

// Reads places 0 to 8, so the caller must have padded the row. An empty place still adds its
// blank: "X" alone gives "QTR9998 X" and eight blanks.
std::u16string fallback_text(const std::u16string& digits, const std::vector<std::u16string>& places) {
  std::u16string text = u"QTR" + digits;
  for (size_t i = 0; i < 9; ++i) text += u' ' + places[i];
  return text;
}

std::u16string time_text() {
  auto now = platform::os::local_time_now();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return widen_ascii(text);
}

}  // namespace

// A letter not listed, and the 0 of a message without severity, count as 0, the same as I.
int32_t severity_code(char16_t letter) {
  switch (letter) {
    case u'W': return 4;
    case u'E': return 8;
    case u'S': return 12;
    case u'U': return 16;
    default: return 0;
  }
}

Shorten shorten_setting() {
  auto value = platform::os::get_environment("@ZEV_SHORTEN_MESSAGE");
  if (!value) return Shorten::kNo;
  // Nine characters are one more than "ORIGINAL" has, so a longer value such as "ORIGINALX" still
  // fails to match.
  std::string_view text = std::string_view(*value).substr(0, 9);
  if (text == "YES") return Shorten::kYes;
  if (text == "ORIGINAL") return Shorten::kOriginal;
  return Shorten::kNo;
}

std::optional<FormedMessage> form_message(const MessageCall& call, const MessageContext& context) {
  PCB* pcb = call.pcb;
  FormedMessage message;
  message.text_number = call.number >= kFirstTextNumber;
  // Among the text numbers the odd ones end the line: 65535 does, 65534 leaves it open for the
  // next text.
  message.line_end = !message.text_number || call.number % 2 == 1;
  // Taken from the call, because places is padded below and no longer tells how many inserts came
  // from the caller.
  message.caller_inserts = call.inserts.size();
  Shorten shorten = shorten_setting();

  std::u16string process = shorten == Shorten::kYes ? std::u16string() : process_text();
  std::u16string location;
  if (call.mode == 0 || message.text_number) location = location_text(pcb, context, message.text_number);

  message.places = call.inserts;
  // The two texts follow the last insert directly: after two inserts the process text is the third
  // place. In mode 2 those places stay empty.
  if (call.mode != 2) {
    message.places.push_back(process);
    message.places.push_back(location);
  }
  // Pads with empty texts, or drops what is too many, so that the number pushed next is the last
  // of kInsertPlaces places.
  message.places.resize(kInsertPlaces - 1);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u", call.number);
  message.places.push_back(message.text_number ? u"FFFF" : widen_ascii(digits));

  if (message.text_number) {
    std::u16string first = call.inserts.empty() ? std::u16string() : call.inserts[0];
    auto extend = platform::os::get_environment("@ZEV_SYSERR_EXTEND");
    message.text = extend && *extend == "YES" ? process + u' ' + first + u' ' + location : first;
  } else if (auto text = library_text(pcb, call.number, message.places)) {
    message.text = *text;
    message.from_library = true;
  } else {
    message.text = fallback_text(widen_ascii(digits), message.places);
  }
  if (!message.text_number) {
    // The message's defined severity holds whatever the library's text
    // says; a number the runtime does not define keeps its text's letter.
    message.severity = defined_severity(call.number, call.inserts);
    // In "QTR0086I-E" index 9 is the E. The fallback text has no such identifier, so its severity
    // stays 0.
    if (message.severity == u'\0' && message.from_library && message.text.size() > 9) {
      message.severity = message.text[9];
    }
  }
  // ORIGINAL drops only the time here, while YES has also emptied the process text above.
  if (call.mode != 2 && shorten == Shorten::kNo) message.time = time_text();
  return message;
}

std::string to_ansi_with_default(std::u16string_view text, char default_character) {
  return platform::os::utf16_to_ansi_with_default(text, default_character);
}

std::string to_utf8(std::u16string_view text) {
  if (auto whole = platform::os::utf16_to_utf8(text)) return *whole;
  // Unpaired surrogates: the rest converts one unit at a time.
  std::string out;
  // A unit that cannot be converted alone becomes "?", so the rest of the text is kept.
  for (char16_t unit : text) out += platform::os::utf16_to_utf8(std::u16string_view(&unit, 1)).value_or("?");
  return out;
}

// Cuts without splitting a character: "CAF\xC3\x89" cut to 4 bytes would end inside the last one,
// so the cut moves back to 3 and gives "CAF".
std::string_view utf8_prefix(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace runcore
