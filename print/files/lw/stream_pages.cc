// The page and line side of a WRITE to an LW stream (stream_write): when a
// page begins, the page format handed to the library from the latest print
// control record, the FCB that governs the lines, and how ADVANCING moves
// the current line and the vertical position (twips). An advance that runs
// past the last line is carried to the next page.
//
// A print control record written while an eject is pending begins the new
// page itself and takes the pending eject with it, so that no empty page
// is made.

#include <cstring>
#include <string>

#include "print/files/control/print_control_record.h"
#include "print/files/fcb/forms_control_buffer.h"
#include "print/files/lw/print_stream.h"
#include "print/files/settings/print_information.h"

namespace printfiles::lw {
namespace {

constexpr uint8_t kRecordKindMask = 0x30;
constexpr uint8_t kControlRecord = 0x10;
constexpr uint8_t kBeforeAdvancing = 0x08;
constexpr uint8_t kPageKind = 2;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kFcbNameRoom = 32;
constexpr int32_t kFcbTextRoom = 2048;
constexpr uint32_t kBasicCopyBytes = 37;

// What the WRITE asks for.
struct WriteRequest {
  uint8_t kind;                         // advancing kind: 2 PAGE, 1 and 5 channel, else lines
  bool before;
  bool control_record;
  uint32_t count;                       // lines; for kinds 1 and 5 its high byte is the channel
  uint8_t channel;
  bool new_page() const { return kind == kPageKind || (kind == 1 && channel == 1); }
  bool channel_skip() const { return kind == 1 || kind == 5; }
};

WriteRequest request_of(const FileControlBlock* file) {
  WriteRequest r{};
  r.kind = file->phrase_flags & 0x07;
  r.before = (file->phrase_flags & kBeforeAdvancing) != 0;
  r.control_record = (file->phrase_flags & kRecordKindMask) == kControlRecord;
  r.count = static_cast<uint32_t>(file->start_key_length | (file->key_of_reference << 8));
  r.channel = file->key_of_reference;
  return r;
}

int32_t line_height(const uint8_t* spacing, uint32_t line) {
  // A spacing of 0 cannot come from a parsed FCB; it counts as 6 lines per
  // inch rather than dividing by it.
  return kTwipsPerInch / (spacing[line] != 0 ? spacing[line] : 6);
}

// Reads the FCB definition held by option `name` and parses it into the
// tables: 0, kStreamNoMemory, kStreamFcb.
int32_t read_fcb(PCB* pcb, const std::string& name, uint8_t* spacing, uint8_t* channels) {
  auto* text = static_cast<char*>(stream_memory(pcb, kFcbTextRoom + 1));
  if (text == nullptr) return kStreamNoMemory;
  int32_t result = kStreamFcb;
  auto length = read_option(pcb, name, text, kFcbTextRoom);
  if (length && *length <= kFcbTextRoom - 1) {
    text[*length] = '\0';
    if (ParseFcbDefinition(text, spacing, channels) >= 0) result = 0;
  }
  free_stream_memory(pcb, text);
  return result;
}

// The default FCB of a file: the one "@DefaultFCB_Name" names, else the
// built-in one.
int32_t load_default_fcb(PCB* pcb, PrintStreamWorkArea* stream) {
  char name[kFcbNameRoom + 1] = {};
  auto length = read_option(pcb, "@DefaultFCB_Name", name, kFcbNameRoom);
  if (length && *length <= 7) {
    return read_fcb(pcb, std::string(name, static_cast<size_t>(*length)), stream->default_spacing,
                    stream->default_channels);
  }
  DefaultFcb(stream->default_spacing, stream->default_channels);
  return 0;
}

// The first line of a new page: the line above the first line carrying
// channel 1, lower on some landscape forms.
void place_first_line(PrintStreamWorkArea* stream) {
  PagePosition& p = stream->position;
  if (stream->state & kOverflowPending) {
    p.current_line = 0;
    p.vertical = 0;
    return;
  }
  const uint8_t* spacing = spacing_in_use(stream);
  const uint8_t* channels = channels_in_use(stream);
  uint32_t lines = spacing[0];
  uint32_t first = lines + 1;
  for (uint32_t line = 1; line <= lines; ++line) {
    if (channels[line] == 1) {
      first = line;
      break;
    }
  }
  const char* copy = stream->control_copy;
  std::string_view size(copy + i1::kSize, 3), form(copy + i1::kPfrm, 2);
  bool landscape_top = copy[i1::kPrta] == 'L' && ((size == "A4 " && (form == "LP" || form == "LZ")) ||
                                                  (size == "B4 " && (form == "L " || form == "LZ")));
  if (landscape_top) first = std::max<uint32_t>(first, spacing[1] == 12 ? 4 : 3);
  p.current_line = first - 1;
  p.vertical = 0;
  for (uint32_t line = 1; line < first && line <= lines; ++line) p.vertical += line_height(spacing, line);
}

// The control record into the work area's copy.
void copy_control_record(const FileControlBlock* file, PrintStreamWorkArea* stream) {
  const auto* record = static_cast<const char*>(file->record_area);
  uint32_t length = file->record_length > 0 ? static_cast<uint32_t>(file->record_length) : 0;
  if (length >= 2 && std::memcmp(record, "I1", 2) == 0) {
    uint32_t wanted = length > i1::kMode && record[i1::kMode] == '0' ? kBasicCopyBytes : kControlCopyBytes;
    std::memset(stream->control_copy, ' ', sizeof stream->control_copy);
    std::memcpy(stream->control_copy, record, std::min(wanted, length));
  } else if (length >= s1::kNames + 4) {
    std::memcpy(stream->control_copy + i1::kFovl, record + s1::kNames, 4);
  }
  if (stream->state & kFreshPage) stream->state |= kReformat;
  stream->state |= kFreshPage;
}

// The page format of the current page to the library: 0 or a failure.
int32_t format_page(PCB* pcb, TextPrintArea* fwa, PrintStreamWorkArea* stream) {
  PageFormatBuild build;
  if (allocate_page_format(pcb, stream, &build) != 0) return kStreamNoMemory;
  auto set_format = stream_function<ListFunction>(pcb, kPageFormatEntry);
  auto failed = [&](int32_t code) {
    stream->failures |= kPageFormatFailed;
    free_stream_memory(pcb, build.list);
    return stream_error_report(fwa, stream, code);
  };
  PageFormatStart start{sizeof(PageFormatStart), {kPageFormatStartTag, 0}};
  if (int32_t code = set_format(stream->handle, &start); code != 0) return failed(code);
  if (int32_t refused = fill_page_format(pcb, stream, &build); refused != 0) {
    free_stream_memory(pcb, build.list);
    return refused;
  }
  stream->format_list = build.list;
  stream->format_list_length = build.size;
  int32_t code = set_format(stream->handle, build.list);
  stream->format_list = nullptr;
  stream->format_list_length = 0;
  if (code != 0) return failed(code);
  free_stream_memory(pcb, build.list);
  return 0;
}

// A page for this WRITE: the control record copied, the page begun (or the
// fresh page reformatted), its FCB and first line chosen and its format
// handed over.
int32_t set_up_page(PCB* pcb, FileControlBlock* file, TextPrintArea* fwa, PrintStreamWorkArea* stream,
                    bool control_record) {
  if (control_record) copy_control_record(file, stream);
  if (stream->state & kNotStarted) {
    // The stream's first page needs no new page from the library.
    stream->position = PagePosition{};
    if (int32_t result = stream_select_fcb(pcb, file, stream); result != 0) return result;
    stream->state &= ~kNotStarted;
  } else if (stream->state & kReformat) {
    stream->state &= ~kReformat;
  } else if (int32_t code = stream_function<NewPageFunction>(pcb, kNewPageEntry)(stream->handle); code != 0) {
    return stream_error_report(fwa, stream, code);
  }
  if (int32_t result = stream_select_fcb(pcb, file, stream); result != 0) return result;
  if (int32_t result = format_page(pcb, fwa, stream); result != 0) return result;
  if (control_record) stream->state |= kFreshPage;
  stream->state &= ~kEjectPending;
  return 0;
}

// An advance, on as many new pages as it needs.
int32_t advance_over_pages(PCB* pcb, FileControlBlock* file, TextPrintArea* fwa, PrintStreamWorkArea* stream) {
  while (stream_advance(file, stream) != 0) {
    if (int32_t result = set_up_page(pcb, file, fwa, stream, false); result != 0) return result;
  }
  return 0;
}

}  // namespace

int32_t stream_select_fcb(PCB* pcb, FileControlBlock* /*file*/, PrintStreamWorkArea* stream) {
  if (stream->state & kNotStarted) return load_default_fcb(pcb, stream);
  std::string_view fcb(stream->control_copy + i1::kFcb, 4);
  if (fcb == "    ") {
    stream->state &= ~kRecordFcb;
  } else {
    std::string name = "FCB" + std::string(fcb.substr(0, fcb.find(' ')));
    if (int32_t result = read_fcb(pcb, name, stream->record_spacing, stream->record_channels); result != 0) {
      return result;
    }
    stream->state |= kRecordFcb;
  }
  place_first_line(stream);
  return 0;
}

int32_t stream_advance(FileControlBlock* file, PrintStreamWorkArea* stream) {
  WriteRequest r = request_of(file);
  PagePosition& p = stream->position;
  bool carried = (stream->state & kOverflowPending) != 0;
  if (!carried && (r.new_page() || r.count == 0)) return 0;
  const uint8_t* spacing = spacing_in_use(stream);
  uint32_t lines = spacing[0];
  if (lines == 0) return 0;
  uint32_t n = r.count;
  if (carried) {
    n = p.carried_advance;
  } else if (r.channel_skip()) {
    const uint8_t* channels = channels_in_use(stream);
    uint32_t first = 0, next = 0;
    for (uint32_t line = 1; line <= lines; ++line) {
      if (channels[line] != r.channel) continue;
      if (first == 0) first = line;
      if (line > p.current_line) {
        next = line;
        break;
      }
    }
    if (first == 0) {
      n = 1;
    } else if (next != 0) {
      n = next - p.current_line;
    } else {
      p.carried_advance = first;
      stream->state |= kOverflowPending;
      return -1;
    }
  }
  for (uint32_t made = 0; made < n; ++made) {
    if (++p.current_line > lines) {
      p.carried_advance = n - made;
      stream->state |= kOverflowPending;
      return -1;
    }
    p.vertical += line_height(spacing, p.current_line);
  }
  stream->state &= ~kOverflowPending;
  p.carried_advance = 0;
  return 0;
}

int32_t stream_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  TextPrintArea* fwa = text_area_of(file);
  PrintStreamWorkArea* stream = stream_area_of(fwa);
  if (stream == nullptr) return kStreamNoMemory;
  WriteRequest r = request_of(file);
  bool set_up = (stream->state & (kNotStarted | kEjectPending)) || r.control_record ||
                (!(stream->state & kFreshPage) && !r.before && r.new_page());
  if (set_up) {
    if (int32_t result = set_up_page(pcb, file, fwa, stream, r.control_record); result != 0) return result;
    if (r.control_record) return 0;
  }
  // An advance still carried here is one whose new page failed in an
  // earlier WRITE: it takes the place of this WRITE's own advance, and the
  // record is printed all the same.
  if (!(stream->state & kOverflowPending)) {
    if (!(stream->state & kFreshPage) && r.before && r.new_page()) stream->state |= kEjectPending;
    stream->state &= ~kFreshPage;
  }
  if (!r.before) {
    if (int32_t result = advance_over_pages(pcb, file, fwa, stream); result != 0) return result;
  }
  if (int32_t result = print_stream_record(area, file, fwa, stream); result != 0) return result;
  if (r.before) return advance_over_pages(pcb, file, fwa, stream);
  return 0;
}

}  // namespace printfiles::lw
