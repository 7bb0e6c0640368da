#include "files/tools/window/printing/dump_pages.h"

#include <cstdio>

#include "files/tools/window/printing/progress_dialog.h"
#include "files/tools/window/records/record_texts.h"
#include "platform/os/code_page.h"

namespace filetoolwin {
namespace {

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
void draw_line(PrintJob* job, std::string_view ansi) {
  std::optional<std::u16string> wide = platform::os::ansi_to_utf16(ansi);
  std::optional<std::string> utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  job->printer->text_out(platform::gdi::Point{0, job->currentLine * job->lineHeight},
                         utf8 ? *utf8 : std::string(ansi));
  ++job->currentLine;
}

void page_check(PrintJob* job) {
  if (job->currentLine > job->linesPerPage) page_end(job);
}

}  // namespace

std::string page_header_text(const PrintJob* job) {
  char page[32];
  std::snprintf(page, sizeof page, "Page: %ld  ", static_cast<long>(job->pageNumber));
  std::string header = page;
  header += caption_text(job->file->variableRecords != 0 ? kVariableFormatCaption : kFixedFormatCaption);
  header += caption_text(organization_caption(job->file->organization));
  header += job->file->fileName;
  header += ' ';
  header += caption_text(code_set_suffix_caption(job->context));
  return header;
}

void print_first_page_header(PrintJob* job) {
  draw_line(job, page_header_text(job));
  ++job->currentLine;
}

void print_dump_line(PrintJob* job, std::string_view ansi) {
  draw_line(job, ansi);
  page_check(job);
}

void print_empty_line(PrintJob* job) {
  ++job->currentLine;
  page_check(job);
}

void page_end(PrintJob* job) {
  job->pageEndResult = job->printer->end_page_status();
  job->printer->start_page();
  job->currentLine = 1;
  ++job->pageNumber;
  print_first_page_header(job);
}

void start_record(PrintJob* job, platform::ui::WindowHandle progress) {
  std::string format = caption_text(kRecordProgressCaption);
  // The caption holds one number field for the record count; it is filled
  // here rather than handed to printf as a format.
  size_t field = format.find("%ld");
  std::string count = std::to_string(job->recordsPrinted);
  std::string text = field == std::string::npos ? format + count : format.replace(field, 3, count);
  show_progress(progress, text);
  print_dump_line(job, kDumpColumnHeader);
}

bool print_record_bytes(PrintJob* job, const DumpCharacterRule& rule, platform::ui::WindowHandle progress) {
  for (uint32_t offset = 0; offset < job->currentLength; ++offset) {
    if (offset % kDumpBytesPerLine == 0) start_dump_line(job->lineText, offset);
    put_dump_byte(job->lineText, offset, job->record[offset], rule);
    if (offset % kDumpBytesPerLine == kDumpBytesPerLine - 1 || offset + 1 == job->currentLength) {
      print_dump_line(job, job->lineText);
      blank_dump_line(job->lineText);
      if (!let_progress_messages_through(progress) || job->pageEndResult != 0) return false;
    }
  }
  return true;
}

}  // namespace filetoolwin
