// The text of an LW stream's record, printed at the line the WRITE placed
// it on: a plain record as one run, a described record as the runs of the
// described-record walk. Each run is a text attribute list (msettfat) and a
// text record (mputtf); x moves along the line from run to run, a print
// column sets it for the run that follows it.

#include <algorithm>
#include <cstring>

#include "print/files/lw/print_stream.h"

namespace printfiles::lw {
namespace {

constexpr uint8_t kRecordKindMask = 0x30;
constexpr uint8_t kBlankRecord = 0x30;

bool unicode_program(const TextPrintArea* fwa) { return (fwa->header.code_set & 0x1F) == CODE_SET_UNICODE; }

// The text area of the text record.
uint8_t* text_area(TextRecordHead* record) { return reinterpret_cast<uint8_t*>(record + 1); }

// Blanks of `bytes` bytes: UTF-16 blanks for a Unicode program.
void fill_blanks(uint8_t* target, uint32_t bytes, bool unicode) {
  if (!unicode) {
    std::memset(target, ' ', bytes);
    return;
  }
  for (uint32_t i = 0; i < bytes; ++i) target[i] = (i % 2 == 0) ? ' ' : 0;
}

void fill_default_attributes(TextAttributeList* l, int16_t ank_size, const PrintStreamBlock& block) {
  *l = TextAttributeList{};
  l->size = static_cast<uint16_t>(ank_size);
  l->single_byte_face = block.second_face;
  l->double_byte_face = block.first_face;
}

// One WRITE's runs: what they share and how each reaches the library.
class StreamLine : public RunSink {
 public:
  StreamLine(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa, PrintStreamWorkArea* stream,
             int16_t ank_size)
      : area_(area), file_(file), fwa_(fwa), stream_(stream), run_(stream->run), ank_size_(ank_size) {}

  // A plain record: one run of the whole record.
  int32_t plain_record(uint32_t length) {
    if (int32_t code = call(kTextAttributesEntry, run_.attribute_list); code != 0) return failed(code);
    TextRecordHead* record = run_.text_record;
    uint8_t* text = text_area(record);
    bool blank = (file_->phrase_flags & kRecordKindMask) == kBlankRecord;
    const auto* bytes = static_cast<const char*>(file_->record_area);
    if (unicode_program(fwa_)) {
      std::string blanks;
      if (blank) blanks.assign(length, ' ');
      auto units = static_cast<int32_t>(run_.staging_capacity / 2);
      int32_t code = area_->pcb->vector.QTR0MBWC(area_->pcb, blank ? blanks.data() : bytes,
                                                 static_cast<int32_t>(length), reinterpret_cast<char16_t*>(text),
                                                 &units);
      if (code != 0) {
        fwa_->status_value = static_cast<uint32_t>(code);
        return kStreamConversion;
      }
      record->length = 2 * static_cast<uint32_t>(units);
    } else {
      if (blank) std::memset(text, ' ', length);
      else if (length > 0) std::memcpy(text, bytes, length);
      record->length = length;
    }
    if (int32_t code = call(kTextEntry, record); code != 0) return failed(code);
    return 0;
  }

  int32_t plain_run(const uint8_t* bytes, uint32_t length) override {
    // Gaps and tails: the ANK template.
    CHARACTER_ATTRIBUTE_ENTRY ank{2, 0, {0, 0}, ank_size_, 1000, 3, 0, 0, 0};
    return output_run(bytes, length, ank);
  }
  int32_t item_run(const uint8_t* bytes, uint32_t length, const CHARACTER_ATTRIBUTE_ENTRY& attributes,
                   const PrintColumn* /*column: the walk's marks place columns here*/) override {
    return output_run(bytes, length, attributes);
  }
  int32_t national_tail(const uint8_t* bytes, uint32_t length) override {
    return output_run(bytes, length, kNationalTailAttributes);
  }
  bool takes_column_marks() const override { return true; }
  void column_mark(const PrintColumn& column) override {
    run_.pending_column = static_cast<uint16_t>(column.column);
    run_.pending_pitch = static_cast<uint16_t>(column.pitch);
  }

 private:
  int32_t call(StreamEntry entry, const void* list) {
    return stream_function<ListFunction>(area_->pcb, entry)(stream_->handle, list);
  }
  int32_t failed(int32_t code) {
    stream_->failures |= kTextOutputFailed;
    return stream_error_report(fwa_, stream_, code);
  }

  int32_t output_run(const uint8_t* bytes, uint32_t length, const CHARACTER_ATTRIBUTE_ENTRY& attributes) {
    run_.print_mark = bytes;
    run_.run_end = bytes + length;
    run_.attributes = attributes;
    int32_t column_x = 0, advance = 0;
    if (int32_t result = stream_run_attributes(&run_, print_file_extension(file_), &column_x, &advance, file_);
        result != 0) {
      return result;
    }
    TextRecordHead* record = run_.text_record;
    uint32_t staged = std::min(run_.staged, run_.staging_capacity);
    if ((file_->phrase_flags & kRecordKindMask) == kBlankRecord) {
      fill_blanks(text_area(record), staged, unicode_program(fwa_));
    } else {
      std::memcpy(text_area(record), run_.staging, staged);
    }
    record->length = staged;
    if (int32_t code = call(kTextAttributesEntry, run_.attribute_list); code != 0) return failed(code);
    if (column_x > 0) record->x = column_x;
    if (int32_t code = call(kTextEntry, record); code != 0) return failed(code);
    record->x += advance;
    run_.staged = 0;
    return 0;
  }

  PROGRAM_CONTROL_AREA* area_;
  FileControlBlock* file_;
  TextPrintArea* fwa_;
  PrintStreamWorkArea* stream_;
  RunContext& run_;
  int16_t ank_size_;
};

}  // namespace

int32_t print_stream_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa,
                            PrintStreamWorkArea* stream) {
  PCB* pcb = area->pcb;
  RunContext& run = stream->run;
  run = RunContext{};
  run.area = area;
  run.attribute_list = static_cast<TextAttributeList*>(stream_memory(pcb, sizeof(TextAttributeList)));
  if (run.attribute_list == nullptr) return kStreamNoMemory;
  if (fwa->stream.second_face[0] == '\0') fill_stream_faces(pcb, &fwa->stream);
  int16_t ank_size = stream_ank_size(pcb);
  fill_default_attributes(run.attribute_list, ank_size, fwa->stream);

  const PrintFileExtension* extension = print_file_extension(file);
  bool described = (extension->layout_flags & PRINT_DESCRIBED_RECORD) != 0;
  uint32_t length = described ? extension->described_length
                              : static_cast<uint32_t>(std::max<int32_t>(file->record_length, 0));
  uint64_t area_bytes = (2 * static_cast<uint64_t>(length) + 3) / 4 * 4;
  if (unicode_program(fwa)) area_bytes *= 2;
  uint64_t record_bytes = sizeof(TextRecordHead) + 2 * area_bytes;
  if (record_bytes <= UINT32_MAX) {
    run.text_record = static_cast<TextRecordHead*>(stream_memory(pcb, static_cast<uint32_t>(record_bytes)));
  }
  int32_t result = kStreamNoMemory;
  if (run.text_record != nullptr) {
    run.text_record->x = 0;
    run.text_record->y = static_cast<int32_t>(stream->position.vertical) - 1;
    run.staging = text_area(run.text_record) + area_bytes;
    run.staging_capacity = static_cast<uint32_t>(area_bytes);
    StreamLine line(area, file, fwa, stream, ank_size);
    if (!described) {
      result = line.plain_record(length);
    } else {
      result = walk_described_record(described_record_of(area, file), line);
      if (result == kWalkBroken) result = kStreamIndex;
    }
  }
  free_stream_memory(pcb, run.text_record);
  free_stream_memory(pcb, run.attribute_list);
  run.text_record = nullptr;
  run.attribute_list = nullptr;
  return result;
}

}  // namespace printfiles::lw
