/*
 * Lays the dump out on the printer page by page. Text goes out through one drawing routine that
 * advances currentLine; the line-printing functions then check whether the page is full and, if
 * so, end it and head the next. That position lives in the PrintJob, as does pageEndResult, which
 * the record loop tests after each line to know when to stop.
 */
#include "files/tools/window/printing/dump_pages.h"

#include <cstdio>

#include "files/tools/window/printing/progress_dialog.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/codepages/code_page.h"

namespace filetoolwin {
namespace {

constexpr size_t kDumpCharacterColumn = 57;
constexpr int32_t kFixedFormatCaption = 64;
constexpr int32_t kVariableFormatCaption = 63;
constexpr int32_t kRecordProgressCaption = 261;

int32_t organization_caption(uint8_t organization) {
  switch (organization) {
    case kFileIndexed: return 257;
    case kFileRelative: return 258;
    case kFileLineSequential: return 260;
    default: return 259;
  }
}

int32_t code_set_suffix_caption(const UtilityContext* context) {
  switch (context->codeSet) {
    case 2: return 321;
    case 3: return 322;
    case kCodeSetUnicode: return context->unicodeBigEndian != 0 ? 369 : 370;
    default: return 320;
  }
}

// Draws the text at the left margin of the current line and moves on.
void draw_line(PrintJob* job, std::u16string_view text) {
  std::optional<std::string> utf8 = platform::os::utf16_to_utf8(text);
  job->printer->text_out(platform::gdi::Point{0, job->currentLine * job->lineHeight}, utf8.value_or(""));
  ++job->currentLine;
}


// Line linesPerPage is still printed on. The page ends as soon as the position passes it, so the
// next header is drawn before it is known whether more text follows.
void page_check(PrintJob* job) {
  if (job->currentLine > job->linesPerPage) page_end(job);
}

}  // namespace

std::string page_header_text(const PrintJob* job) {
  char page[32];
  std::snprintf(page, sizeof page, "Page: %ld  ", static_cast<long>(job->pageNumber));
  std::string header = page;
  header += caption_ansi(job->file->variableRecords != 0 ? kVariableFormatCaption : kFixedFormatCaption);
  header += caption_ansi(organization_caption(job->file->organization));
  header += job->file->fileName;
  header += ' ';
  header += caption_ansi(code_set_suffix_caption(job->context));
  return header;
}

// Draws without the page check, because page_end calls this and a check here could call page_end
// again. Leaves currentLine at 3 when it starts at 1.
void print_first_page_header(PrintJob* job) {
  draw_line(job, wide_text(page_header_text(job)));
  ++job->currentLine;
}

void print_dump_line(PrintJob* job, std::u16string_view text) {
  draw_line(job, text);
  page_check(job);
}

void print_empty_line(PrintJob* job) {
  ++job->currentLine;
  page_check(job);
}

void page_end(PrintJob* job) {
  // The next page is started even after a failure, so callers must test pageEndResult before
  // another page end overwrites it.
  job->pageEndResult = job->printer->end_page_status();
  job->printer->start_page();
  job->currentLine = 1;
  ++job->pageNumber;
  print_first_page_header(job);
}

void start_record(PrintJob* job, platform::ui::WindowHandle progress) {
  std::string format = caption_ansi(kRecordProgressCaption);
  // The caption holds one number field for the record count; it is filled
  // here rather than handed to printf as a format.
  size_t field = format.find("%ld");
  std::string count = std::to_string(job->recordsPrinted);
  std::string text = field == std::string::npos ? format + count : format.replace(field, 3, count);
  show_progress(progress, text);
  print_dump_line(job, kDumpColumnHeader);
}

std::u16string dump_line_text(const PrintJob* job, uint32_t offset, const RecordCharacters& characters) {
  DumpLine line = format_dump_line(job->record, job->currentLength, job->currentLength, offset, characters);
  std::u16string text = wide_text(line.offset) + wide_text(line.hexadecimal);
  // A short last row is padded here so that its characters still start at column 57.
  text.resize(kDumpCharacterColumn, u' ');
  text += line.characters;
  text.resize(kDumpLineWidth, u' ');
  return text;
}

bool print_record_bytes(PrintJob* job, const RecordCharacters& characters, platform::ui::WindowHandle progress) {
  // A record of 80 bytes gives offsets 0 to 64, five lines; an empty record prints none and
  // returns true.
  for (uint32_t offset = 0; offset < job->currentLength; offset += kDumpBytesPerLine) {
    std::u16string text = dump_line_text(job, offset, characters);
    // This copy writes no terminator; the last element keeps the zero of the zero-filled job.
    text.copy(job->lineText, kDumpLineWidth);
    print_dump_line(job, text);
    if (!let_progress_messages_through(progress) || job->pageEndResult != 0) return false;
  }
  return true;
}

}  // namespace filetoolwin
