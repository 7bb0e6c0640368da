/*
 * Writes a template to the response: put_html() sends the header, opens the file, detects its code
 * and picks a Variant, then TemplateWriter takes over. Each line read is converted to the output
 * code first, so that keywords, names and stored values are compared in one code. Conversion data
 * is put in before repeat data, and the places it filled are remembered so that its text is not
 * taken for repeat keywords. Output is written as the template is read, so a failure leaves the
 * earlier lines written.
 */
#include "web/templates/template_output.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/files/file.h"
#include "web/frame/entry_frame.h"
#include "web/response/line_writer.h"
#include "web/response/response_header.h"
#include "web/services/charcode.h"
#include "web/services/file_names.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/text_codes.h"
#include "web/templates/repeat_table.h"
#include "web/templates/template_reader.h"

namespace websub {
namespace {

constexpr int32_t kFileNameSize = 256;

// How one template code is written in one output code.
struct Variant {
  bool refused;
  int32_t convert_mode;   // 0: the line is used as it stands
  // Counted in units of the output code: bytes for UTF-8, 16-bit units for UCS-2.
  int32_t convert_units;  // room of the converted line
  bool ucs2;              // keywords are matched in UTF-16 units
  size_t longest_name;    // units
  size_t capacity;        // units of a replaced line
};

// Template code '7' is read as UTF-16, '6' as UTF-8 and '3' as Shift-JIS. Only a Unicode program
// with output code '7' or '6' gets a conversion.
Variant variant_of(char template_code, char output_code, bool unicode) {
  if (unicode && output_code == '7') {
    if (template_code == '7') return {false, 0, 0, true, 30, 1536};
    // Any template code other than '7' and '6' is converted as Shift-JIS here. A piece of 1,024
    // bytes gives at most 1,024 units, which fits the 2,048.
    return {false, template_code == '6' ? kUtf8ToUcs2 : kSjisToUcs2, 2048, true, 30, 3072};
  }
  if (unicode && output_code == '6') {
    // A piece of 512 units takes up to 1,536 UTF-8 bytes.
    if (template_code == '7') return {false, kUcs2ToUtf8, 1536, false, 45, 3072};
    // One Shift-JIS byte, a half-width katakana, can become three UTF-8 bytes, so a piece of 1,024
    // bytes may need all 3,072.
    if (template_code == '3') return {false, kSjisToUtf8, 3072, false, 45, 3072};
    return {false, 0, 0, false, 45, 3072};
  }
  // No conversion leads from UTF-16 or UTF-8 to the remaining output codes, so such templates are
  // refused before a line is read.
  if (template_code == '7' || template_code == '6') return {true, 0, 0, false, 0, 0};
  return {false, 0, 0, false, 30, 3072};
}

// The keywords in the working code.
std::string keyword(std::string_view text, bool ucs2) {
  std::string out;
  for (char c : text) {
    out += c;
    // A zero high byte makes an ASCII character a little-endian unit; `text` must therefore be
    // ASCII.
    if (ucs2) out += '\0';
  }
  return out;
}

// A place in a line: its first unit and its size, in bytes.
struct Span {
  size_t at, size;
};
using Spans = std::vector<Span>;

class TemplateWriter {
 public:
  TemplateWriter(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const Variant& variant, bool utf16_template,
                 platform::os::FileHandle file)
      : work_(work), area_(area), variant_(variant), unit_(variant.ucs2 ? 2 : 1), reader_(file, utf16_template),
        cobol_(keyword("//COBOL//", variant.ucs2)), repeat_(keyword("//COBOL_REPEAT//", variant.ucs2)),
        start_(keyword("//COBOL_REPEAT_START//", variant.ucs2)), end_(keyword("//COBOL_REPEAT_END//", variant.ucs2)),
        lf_(keyword("\n", variant.ucs2)), cr_(keyword("\r", variant.ucs2)) {}

  int32_t run() {
    // With neither table, lines go out as they stand, keywords and repeat marks included.
    const bool plain = area_->WBSUB_CNV_TABLE == nullptr && area_->WBSUB_REPEAT_TABLE == nullptr;
    if (plain) WBSUB_TRACE(work_, "Conversion data isn't entried", 3);
    std::string line;
    for (;;) {
      ReadResult read = reader_.read_line(&line);
      if (read == ReadResult::kEnd) return 0;
      if (read == ReadResult::kFailed) return error(WBSUB_TEMPLATE_READ_FAILED, line_number_);
      // A long line is only reported: its pieces are still processed one by one, so a keyword
      // lying across two pieces is not matched as a whole.
      if (read == ReadResult::kPiece) long_line(line_number_);
      std::string working;
      if (convert(line, &working) != 0) return -1;
      if (plain) {
        if (write_line(working, line_number_) != 0) return -1;
      } else if (find(working, start_, 0) != std::string::npos) {
        trace_keyword("//COBOL_REPEAT_START//", line_number_);
        advance(read);
        if (repeat_block() != 0) return -1;
        continue;
      } else {
        std::string replaced;
        if (replace_conversion(working, &replaced, line_number_) != 0) return -1;
        if (write_line(replaced, line_number_) != 0) return -1;
      }
      advance(read);
    }
  }

 private:
  void advance(ReadResult read) {
    // The pieces of one long line share its number: a line of 2,500 bytes is read as 1,024, 1,024
    // and 452 bytes and counts once, at the last.
    if (read == ReadResult::kLine) ++line_number_;
  }

  void trace_line(const char* text, long number) {
    WBSUB_TRACE(work_, (text + std::to_string(number)).c_str(), 3);
  }

  // The result is -1 on every call, so that callers can report and leave in one statement.
  int32_t error(int32_t code, long number, const char* text = "Error occured at line ") {
    trace_line(text, number);
    report_code(work_, code);
    return -1;
  }

  void long_line(long number) {
    trace_line("Error occured at line ", number);
    // A cut line does not end the output, so the detailed code from before the report is put back.
    const int32_t kept = area_->detailed_code;
    report_code(work_, WBSUB_TEMPLATE_LINE_CUT);
    area_->detailed_code = kept;
  }

  void trace_keyword(const char* keyword_text, long number) {
    WBSUB_TRACE(work_, ("Found key word is \"" + std::string(keyword_text) + "\" at line " + std::to_string(number) +
                        ". This line is not displayed.")
                           .c_str(),
                3);
  }

  // Failure is not reported through error() here; the callers just return -1.
  int32_t convert(const std::string& line, std::string* out) {
    if (variant_.convert_mode == 0) {
      *out = line;
      return 0;
    }
    const bool from_ucs2 = variant_.convert_mode == kUcs2ToUtf8;
    const bool to_ucs2 = !from_ucs2 && variant_.ucs2;
    std::string converted(size_t(variant_.convert_units) * (to_ucs2 ? 2 : 1), '\0');
    int32_t length = 0;
    // The input length is in units of the template's code: a UTF-16 piece of 1,024 bytes is passed
    // as 512.
    if (!line.empty() &&
        WBSUB_CONVERT_CHARCODE(work_, line.data(), int32_t(from_ucs2 ? line.size() / 2 : line.size()),
                               converted.data(), variant_.convert_units, &length, variant_.convert_mode, true) != 0) {
      if (work_->WBSUB_RESULT != 0) area_->detailed_code = work_->WBSUB_RESULT;
      return -1;
    }
    out->assign(converted.data(), size_t(length) * (to_ucs2 ? 2 : 1));
    return 0;
  }

  // The next place of `pattern` at a unit boundary, or npos. A place that
  // overlaps one of `values` (text put in for a keyword) is no keyword.
  size_t find(const std::string& text, const std::string& pattern, size_t from, const Spans* values = nullptr) const {
    // The search moves on by one byte, not one unit: in UCS-2 a match at an odd offset joins
    // halves of neighbouring characters, and the next true match may start right after it.
    for (size_t at = text.find(pattern, from); at != std::string::npos; at = text.find(pattern, at + 1)) {
      if (at % unit_ == 0 && !(values && overlaps(*values, at, pattern.size()))) return at;
    }
    return std::string::npos;
  }

  // Both ranges exclude their end, so touching is no overlap: a value at 4 of size 3 leaves a
  // keyword at 7 valid, but not one of 9 bytes at 0.
  static bool overlaps(const Spans& values, size_t at, size_t size) {
    for (const Span& value : values) {
      if (at < value.at + value.size && value.at < at + size) return true;
    }
    return false;
  }

  // Appends `piece` when the replaced line has room for it: the capacity is
  // tested before every copy.
  int32_t append(std::string* out, std::string_view piece, long number) {
    // `capacity` counts units and the sizes are bytes; a line that fills the room exactly is
    // accepted.
    if (out->size() + piece.size() > variant_.capacity * unit_) return error(WBSUB_LINE_TOO_LONG, number);
    out->append(piece);
    return 0;
  }

  // Gives the name in UTF-8 for the trace. Four bytes are reserved per unit, and a unit needs at
  // most three; a failed conversion gives an empty text, and the caller then leaves the trace out.
  std::string traced_name(std::string_view name) {
    if (!variant_.ucs2 || name.empty()) return std::string(name);
    std::string converted(name.size() * 2, '\0');
    int32_t length = 0;
    if (WBSUB_CONVERT_CHARCODE(work_, name.data(), int32_t(name.size() / 2), converted.data(),
                               int32_t(converted.size()), &length, kUcs2ToUtf8, false) != 0) {
      return "";
    }
    return converted.substr(0, size_t(length));
  }

  // Replaces every pair of `key` around a name with what `value_of` gives
  // for the name and its place among the line's keywords (false: 6105 with
  // the trace `missing`). Keywords are looked for in the template's own
  // text only, never in `values` (the places of `line` that earlier
  // replacements filled); `filled` receives the places of `out` that this
  // one fills.
  template <typename Lookup>
  int32_t replace(const std::string& line, const std::string& key, std::string* out, long number, Lookup&& value_of,
                  const char* missing, const Spans* values = nullptr, Spans* filled = nullptr) {
    // With X holding "12", "a//COBOL//X//COBOL//b" opens at 1, has its name at 10, closes at 11
    // and goes on at 20; `out` becomes "a12b" and `filled` gets {1, 2}.
    out->clear();
    if (filled) filled->clear();
    size_t at = 0, slot = 0;
    for (size_t open; (open = find(line, key, at, values)) != std::string::npos; ++slot) {
      if (append(out, std::string_view(line).substr(at, open - at), number) != 0) return -1;
      const size_t name_at = open + key.size();
      const size_t close = find(line, key, name_at, values);
      // Two keys with nothing between them count as unclosed, too.
      if (close == std::string::npos || close == name_at) return error(WBSUB_KEYWORD_UNCLOSED, number, missing);
      const std::string_view name = std::string_view(line).substr(name_at, close - name_at);
      if (name.size() / unit_ > variant_.longest_name) {
        const bool sjis = area_->output_code == '3' && area_->default_item_kind == '3';
        return error(sjis ? WBSUB_KEYWORD_NAME_TOO_LONG : WBSUB_KEYWORD_UNKNOWN, number, missing);
      }
      if (WBSUB_TRACE_ACTIVE(work_, 3)) {
        if (std::string traced = traced_name(name); !traced.empty() || name.empty()) {
          WBSUB_TRACE(work_, ("Found key word is \"" + traced + "\"").c_str(), 3);
        }
      }
      std::string_view value;
      if (!value_of(name, slot, &value)) return error(WBSUB_KEYWORD_UNKNOWN, number, missing);
      // Taken before the append, while the size of `out` is still the value's start. An empty
      // value gets no place, because overlaps() would count a span of size 0 inside a keyword as
      // an overlap.
      if (filled && !value.empty()) filled->push_back({out->size(), value.size()});
      if (append(out, value, number) != 0) return -1;
      at = close + key.size();
    }
    return append(out, std::string_view(line).substr(at), number);
  }

  int32_t replace_conversion(const std::string& line, std::string* out, long number, Spans* filled = nullptr) {
    return replace(
        line, cobol_, out, number,
        [this](std::string_view name, size_t, std::string_view* value) {
          // With repeat data alone there is no conversion table, and any //COBOL// pair is then an
          // unknown keyword.
          WBSUB_KEYED_ENTRY* entry = area_->WBSUB_CNV_TABLE
                                         ? keyed_list_find_key(area_->WBSUB_CNV_TABLE, name.data(),
                                                               int32_t(name.size()), 1)
                                         : nullptr;
          if (entry) *value = std::string_view(entry->value, size_t(entry->value_length));
          return entry != nullptr;
        },
        "Error occured at line ", nullptr, filled);
  }

  // A block line's names are looked up at its first repetition and kept
  // in `names` (by their place in the line) for the others.
  int32_t replace_repeat(const std::string& line, const Spans& values, int32_t repetition, std::string* out,
                         long number, int32_t* most, std::vector<const RepeatName*>* names) {
    const auto* table = static_cast<const RepeatTable*>(area_->WBSUB_REPEAT_TABLE);
    // Tested ahead of the pairing, so without repeat data even an unclosed keyword is reported as
    // unknown.
    if (table == nullptr && find(line, repeat_, 0, &values) != std::string::npos) {
      return error(WBSUB_KEYWORD_UNKNOWN, number);
    }
    return replace(
        line, repeat_, out, number,
        [&](std::string_view name, size_t slot, std::string_view* value) {
          if (slot >= names->size()) names->resize(slot + 1, nullptr);
          // The kept text and its places stay the same between repetitions, so a slot stands for
          // the same name each time.
          const RepeatName*& entry = (*names)[slot];
          if (entry == nullptr) entry = repeat_table_name(table, name);
          int32_t count = 0;
          // False also when the name has fewer values than the block has repetitions: with counts
          // 3 and 2 in one block, the third repetition stops at the shorter name.
          bool found = repeat_name_value(entry, repetition, value, &count);
          if (count > *most) *most = count;
          return found;
        },
        "Error occurd at line ", &values);
  }

  // Drops one final line feed and a carriage return before it.
  int32_t write_line(std::string_view line, long number, const char* text = "Error occured at line ") {
    // "ab\r\n" is written as "ab", while a carriage return without a line feed after it stays.
    if (line.ends_with(lf_)) {
      line.remove_suffix(lf_.size());
      if (line.ends_with(cr_)) line.remove_suffix(cr_.size());
    }
    if (WBSUB_DISPLAY(work_, line.data(), int32_t(line.size())) != 0) return error(WBSUB_WRITE_FAILED, number, text);
    return 0;
  }

  // A block line held for the later repetitions. Conversion data is already in `text`, so only
  // repeat keywords remain to be replaced, and `number` serves error traces once reading has moved
  // on.
  struct KeptLine {
    std::string text;  // after the //COBOL// replacement
    Spans values;      // the places of `text` that conversion data filled
    long number;
    std::vector<const RepeatName*> names;
  };

  // Writes the first repetition while reading, since the largest value count is known only when
  // the last line has been seen, then the others from the kept lines. A block without repeat
  // keywords is written once. Blocks do not nest: a start mark inside one is handled as an
  // ordinary line.
  int32_t repeat_block() {
    std::vector<KeptLine> kept;
    int32_t repetitions = 1;
    std::string line;
    for (;;) {
      ReadResult read = reader_.read_line(&line);
      if (read == ReadResult::kEnd) return error(WBSUB_KEYWORD_UNCLOSED, line_number_);
      if (read == ReadResult::kFailed) return error(WBSUB_TEMPLATE_READ_FAILED, line_number_);
      std::string working;
      if (read == ReadResult::kPiece) long_line(line_number_);
      if (convert(line, &working) != 0) return -1;
      // Tested on the template's own text, before replacement, so that a value cannot close the
      // block.
      if (find(working, end_, 0) != std::string::npos) {
        trace_keyword("//COBOL_REPEAT_END//", line_number_);
        advance(read);
        break;
      }
      KeptLine block_line{"", {}, line_number_, {}};
      if (replace_conversion(working, &block_line.text, line_number_, &block_line.values) != 0) return -1;
      std::string first;
      int32_t most = 0;
      if (replace_repeat(block_line.text, block_line.values, 1, &first, line_number_, &most, &block_line.names) !=
          0) {
        return -1;
      }
      if (most > repetitions) repetitions = most;
      if (write_line(first, line_number_, "Error occurd at line ") != 0) return -1;
      kept.push_back(std::move(block_line));
      advance(read);
    }
    std::string out;
    // Whole blocks follow one another: all lines with value 2, then all lines with value 3.
    for (int32_t r = 2; r <= repetitions; ++r) {
      for (KeptLine& block_line : kept) {
        int32_t most = 0;
        if (replace_repeat(block_line.text, block_line.values, r, &out, block_line.number, &most,
                           &block_line.names) != 0) {
          return -1;
        }
        if (write_line(out, block_line.number, "Error occurd at line ") != 0) return -1;
      }
    }
    return 0;
  }

  WBSUB_WORK_AREA* work_;
  WBSUB_INTERNAL_AREA* area_;
  Variant variant_;
  // Bytes per unit of the output code; the reader has its own unit for the template's code, and
  // the two differ for a UTF-16 template written as UTF-8.
  size_t unit_;
  TemplateReader reader_;
  std::string cobol_, repeat_, start_, end_, lf_, cr_;
  long line_number_ = 1;
};

int32_t put_html(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  using namespace platform::os;
  // The header comes first, so the template errors below arise after that step.
  if (write_header_once(work, area) != 0) return -1;
  std::string path;
  if (!program_file_name(work, area, work->WBSUB_HTML_FILE, kFileNameSize, &path)) return -1;
  WBSUB_TRACE(work, ("Specified filename is \"" + path + "\"").c_str(), 3);
  FileHandle file = path.empty() ? kInvalidFile : file_open(path, kAccessRead, kShareRead, Disposition::kOpenExisting);
  if (file == kInvalidFile) return entry_failure(work, area, WBSUB_TEMPLATE_NOT_OPENED);
  // Closes the file on every return from here on; declared before `writer`, it is destroyed after
  // it.
  struct Closer {
    FileHandle file;
    ~Closer() { file_close(file); }
  } closer{file};
  int32_t empty = 0;
  // The file is not repositioned afterwards, so the writer reads on from where this call leaves
  // it.
  int32_t code = WBSUB_DETECT_FILE_CODE(work, file, &empty);
  if (code < 0) return entry_failure(work, area, WBSUB_TEMPLATE_READ_FAILED);
  if (empty) return entry_failure(work, area, WBSUB_TEMPLATE_EMPTY);
  const Variant variant = variant_of(char(code), area->output_code, area->runtime_code_kind == 1);
  if (variant.refused) return entry_failure(work, area, WBSUB_TEMPLATE_CODE_REFUSED);
  TemplateWriter writer(work, area, variant, code == '7', file);
  return writer.run();
}

}  // namespace

int32_t put_html_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_PUT_HTML", &put_html); }

}  // namespace websub
