// OPEN of text print files, in phases over the list: the checks, the FWA
// and the print information of each file, the admission of host streams,
// the access-method blocks, one group open of all files, the results file
// by file, the record areas and the operation slots. A file that fails a
// phase is marked and skipped by the later ones; the others go on.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/assign/name_block.h"
#include "files/drivers/results/open_result_table.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/settings/print_information.h"
#include "print/files/text/print_assignment.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint8_t kFailedMarks = TEXT_STEP_HANDLED | TEXT_STEP_FAILED;
constexpr uint8_t kProgramOwnsRecordArea = 0x02;  // FileDescriptionBlock.record_flags
constexpr uint8_t kVariableRecords = 0x08;
constexpr uint8_t kOptionalFile = 0x80;
constexpr int32_t kUnhandledOpenFailure = 551;
constexpr int32_t kStreamDriverFailure = 362;
constexpr size_t kAssignmentBytes = 1024;
// The option is wrapped in ",,INF(" and ")", seven more characters, so the longest text built from
// it has 1023 and stays below the 1024 of an assignment.
constexpr size_t kPrintInfoOptionBytes = 1016;

// Rounds up to a multiple of four: 5 becomes 8, while 8 and 0 stay as they are.
uint32_t padded(uint32_t length) { return (length + 3) & ~3u; }
// The two low bits are flags and not part of the organisation, so 10 counts as 8 and 14 as 12.
// Code that needs the flag 0x02 reads the raw byte.
uint8_t organization_of(const FileControlBlock* file) { return file->description->organization & 0xFC; }
bool organization_8(const FileControlBlock* file) { return organization_of(file) == FILE_ORGANIZATION_PRINT; }
bool optional_file(const FileControlBlock* file) { return (file->description->record_flags & kOptionalFile) != 0; }
bool lw_stream(const TextPrintArea* fwa) { return (fwa->stream.kind_flags & STREAM_KIND_LW) != 0; }
bool failed(const FileControlBlock* file) { return (file->request_flags & TEXT_STEP_FAILED) != 0; }
// Several failures have one result for OUTPUT and another for the remaining modes.
int16_t output_or_other(const FileControlBlock* file, int16_t output, int16_t other) {
  return file->open_mode == kOutput ? output : other;
}

// The record buffer's room: the longest record any WRITE or READ of the
// file can hand it, with the four bytes of a converted host-stream record.
uint32_t record_buffer_size(const FileDescriptionBlock* d) {
  // With a maximum record and a print record length of 80 and no extended form, the larger value
  // is 84, four more bytes make 88, and the padding changes nothing. With 81 the sum is 89 and the
  // room becomes 92.
  uint32_t size = std::max<uint32_t>(d->maximum_record, print_record_length(d) + 4u);
  if (extended_record_form(d)) size = std::max(size, extended_maximum(d));
  return padded(size + 4);
}

// 1. The checks of a file before its FWA exists.
bool open_checks(FileControlBlock* file) {
  clear_status(file);
  TextPrintArea* fwa = text_area_of(file);
  if (fwa != nullptr && (fwa->header.state_flags & FWA_BUSY)) {
    fail_file(file, 51, "BLKED-FILE");
  } else if (file->state_flags & FCB_OPEN) {
    fail_file(file, 29, "DUPL-OPEN ");
    // The file is still open from the earlier OPEN. The mode now asked for is kept aside, and
    // open_mode goes back to the one in the FWA, under which the file continues to work.
    file->requested_mode = file->open_mode;
    if (fwa != nullptr) file->open_mode = fwa->header.open_mode;
  } else if (file->state_flags & FCB_CLOSED_WITH_LOCK) {
    fail_file(file, 26, "LOCKED    ");
  } else if ((organization_of(file) == FILE_ORGANIZATION_PRINT_2 && file->open_mode == kInputOutput) ||
             (organization_8(file) && (file->open_mode == kInput || file->open_mode == kInputOutput))) {
    fail_file(file, 2, "OPEN-MODE ");
  } else {
    return true;
  }
  return false;
}

// The ASSIGN name as the FWA keeps it; false after a conversion failure.
bool assign_name(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, std::string& name) {
  uint8_t kind = file->description->name_kind;
  // A missing text becomes an empty view, whatever length the block carries.
  std::string_view text(file->assign_text != nullptr ? file->assign_text : "",
                        file->assign_text != nullptr ? file->assign_length : 0);
  switch (kind) {
    case ASSIGN_PRINTER_TEXT:
    case ASSIGN_PRINTER_GDI:
      // Printer kinds take their name from own_name, whose length stands in the description and
      // not in the file block.
      name.assign(file->own_name != nullptr ? file->own_name : "",
                  file->own_name != nullptr ? file->description->own_name_length : 0);
      return true;
    case ASSIGN_FILE_IDENTIFIER: {
      uint8_t code_set = program_code_set(area);
      bool ebcdic = code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN;
      // Conversion is needed only when the program works in one of these two code sets and the
      // conversion service is ready; otherwise the text is taken byte for byte.
      if (ebcdic && ebcdic_service_ready(area->pcb)) {
        ConvertedName converted = convert_assign_name(area, kind, text);
        if (converted.outcome != ConvertedName::Outcome::kConverted) {
          char detail[33];
          // The conversion error goes into the long detail in hexadecimal; an error of 42 reads
          // "CNVER=0x2A".
          std::snprintf(detail, sizeof detail, "CNVER=0x%X", converted.error);
          fail_with_long_detail(area->rcb, file, 127, detail);
          return false;
        }
        name = converted.text;
        return true;
      }
      name.assign(text);
      return true;
    }
    default: {
      // Trailing blanks are padding of the program's field: "A.TXT  " gives the five characters
      // "A.TXT". For a field of blanks alone nothing is found, and the name is empty.
      size_t end = text.find_last_not_of(' ');
      name.assign(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
      return true;
    }
  }
}

void national_mode(PROGRAM_CONTROL_AREA* area, TextPrintArea* fwa) {
  PCB* pcb = area->pcb;
  char value[8] = {};
  auto length = read_option(pcb, "@ZEV_PRINT_MODE_DEFAULT", value, sizeof value - 1);
  // The program's code set gives the default, and a one-character option N or X overrides it in
  // either direction. Any other value or length changes nothing.
  bool on = program_code_set(area) == CODE_SET_UNICODE;
  if (length && *length == 1 && value[0] == 'N') on = true;
  if (length && *length == 1 && value[0] == 'X') on = false;
  // Without national mode the second option is not read, and the field keeps the value it has.
  if (!on) return;
  fwa->national_mode = NATIONAL_MODE_ON;
  char mode[8] = {};
  length = read_option(pcb, "@ZEV_PRINT_NATIONAL_MODE", mode, sizeof mode - 1);
  std::string_view chosen(mode, length ? static_cast<size_t>(*length) : 0);
  if (chosen == "MODE-1") fwa->national_mode |= NATIONAL_MODE_1;
  if (chosen == "MODE-2") fwa->national_mode |= NATIONAL_MODE_2;
  if (chosen == "PC") fwa->national_mode |= NATIONAL_MODE_PC;
}

std::string print_information_option(PCB* pcb) {
  std::string value(kPrintInfoOptionBytes, '\0');
  auto length = read_option(pcb, "@ZEV_PrintInfoFile", value.data(), static_cast<int32_t>(kPrintInfoOptionBytes));
  // The buffer is cut to what was read, and an unset option leaves it empty. The result is then
  // ",,INF()", which still has the form of an assignment with groups.
  value.resize(length ? static_cast<size_t>(*length) : 0);
  return ",,INF(" + value + ")";
}

void keep_output_name(TextPrintArea* fwa, std::string_view name) {
  // The cut leaves place for the NUL, so output_name must have at least one byte more than
  // kOutputNameBytes.
  name = name.substr(0, kOutputNameBytes);
  std::memcpy(fwa->output_name, name.data(), name.size());
  fwa->output_name[name.size()] = '\0';
  fwa->output_name_length = static_cast<uint32_t>(name.size());
  // The kind is also the signal for prepare_blocks, which opens this name in place of the ASSIGN
  // text when it finds ASSIGN_LITERAL here.
  fwa->output_name_kind = ASSIGN_LITERAL;
}

// The assignment text of an organisation-8 file; false after a failure.
bool assignment_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa, std::string_view name,
                     std::string& text) {
  PCB* pcb = area->pcb;
  // The text is what fill_print_information parses, while the output name is a separate product of
  // the same value. Only some paths set it, and without it the file opens under its ASSIGN name.
  switch (file->description->name_kind) {
    case ASSIGN_FILE_IDENTIFIER: {
      std::string value(kAssignmentBytes, ' ');
      auto length = read_option(pcb, name, value.data(), static_cast<int32_t>(kAssignmentBytes));
      // An option that is not set is no failure: the text stays empty and no output name is kept.
      if (!length) return true;
      value.resize(static_cast<size_t>(*length));
      size_t mark = value.find(",,");
      if (mark == std::string::npos) {
        keep_output_name(fwa, value);
        // Without ",," the whole value is the output name. It also serves as the text, except in
        // host print mode, where the print information option supplies the text.
        text = (area->host_print_options & PCA_HOST_PRINT) ? print_information_option(pcb) : value;
      } else {
        // For "OUT.PRT,,INF(X)" the name is the seven characters before the mark and the text is
        // the whole value. If only blanks stand before the mark, no output name is kept.
        if (value.substr(0, mark).find_first_not_of(' ') != std::string::npos) {
          keep_output_name(fwa, std::string_view(value).substr(0, mark));
        }
        text = value;
      }
      return true;
    }
    case ASSIGN_LITERAL:
    case ASSIGN_DATA_NAME: {
      if (size_t mark = name.find(",,"); mark != std::string_view::npos) keep_output_name(fwa, name.substr(0, mark));
      // Only programs in Unicode need the conversion here; the others hand over the name as it
      // stands.
      if (program_code_set(area) != CODE_SET_UNICODE) {
        text.assign(name);
        return true;
      }
      ConvertedName converted = convert_assign_name(area, file->description->name_kind, name);
      if (converted.outcome != ConvertedName::Outcome::kConverted) {
        char detail[33];
        std::snprintf(detail, sizeof detail, "CNVER=%X", converted.error);
        fail_with_long_detail(area->rcb, file, 127, detail);
        return false;
      }
      text = converted.text;
      return true;
    }
    default:
      text = print_information_option(pcb);
      return true;
  }
}

// Copies a value into its field, cut to the field's room; answers its length.
uint32_t copy_counted(char* destination, size_t room, std::string_view value) {
  // No NUL is written. A caller that needs one adds it at the returned length, so its field must
  // have a byte beyond the room given here.
  value = value.substr(0, room);
  std::memcpy(destination, value.data(), value.size());
  return static_cast<uint32_t>(value.size());
}

// The print information into the stream block; false after a failure.
bool fill_print_information(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa,
                            std::string_view text) {
  PrintInformation info = read_print_information(area->pcb, text);
  if (info.groups.outcome == AssignmentGroups::Outcome::kFontTableNotClosed) {
    fail_file(file, 123, "FONT-TABLE");
    return false;
  }
  if (info.groups.outcome == AssignmentGroups::Outcome::kPrintParametersBad) {
    // The parameters are zeroed before the failure, so no unusable values stay in the stream
    // block.
    std::memset(fwa->stream.print_parameters, 0, sizeof fwa->stream.print_parameters);
    fail_file(file, 155, "PRTPARM   ");
    return false;
  }
  PrintStreamBlock& stream = fwa->stream;
  stream.printer_name_length = copy_counted(stream.printer_name, kPrinterNameBytes, info.groups.printer_name);
  stream.printer_name[stream.printer_name_length] = '\0';
  stream.environment_length = copy_counted(stream.environment, kStreamEnvironmentBytes, info.environment);
  stream.document_name_length = copy_counted(stream.document_name, kDocumentNameBytes, info.document_name);
  std::memcpy(stream.print_parameters, info.groups.print_parameters.data(), info.groups.print_parameters.size());
  fwa->font_table_length = copy_counted(fwa->font_table, kFontTableBytes, info.groups.font_table);
  switch (info.stream) {
    // LW sets no host_stream, so it passes by the admission check and the spool library and goes
    // to the print-stream driver at the group open. JW and the two SIA kinds set it and are opened
    // through the access-method layer.
    case StreamKind::kLw: fwa->stream_flags |= TEXT_PRINT_STREAM; stream.kind_flags = STREAM_KIND_LW; break;
    case StreamKind::kJw:
      fwa->stream_flags |= TEXT_PRINT_STREAM;
      fwa->host_stream = HOST_STREAM_JW;
      stream.kind_flags = STREAM_KIND_JW;
      break;
    case StreamKind::kSiaRwn:
    case StreamKind::kSiaTzd:
      fwa->stream_flags |= TEXT_PRINT_STREAM;
      fwa->host_stream = HOST_STREAM_SIA;
      stream.kind_flags = info.stream == StreamKind::kSiaRwn ? STREAM_KIND_SIA_RWN : STREAM_KIND_SIA_TZD;
      break;
    default: fwa->stream_flags &= static_cast<uint8_t>(~TEXT_PRINT_STREAM); break;
  }
  return true;
}

// Whether a host stream may be written by this program; else 107.
bool host_stream_admitted(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const TextPrintArea* fwa) {
  const FileDescriptionBlock* d = file->description;
  uint8_t code_set = program_code_set(area);
  // All conditions must hold together: one of the two admitted code sets, host print on, print
  // control characters off, the high bit of attribute byte 32 clear, and a file identifier as the
  // ASSIGN kind. JW also refuses variable records.
  bool refused = (code_set != CODE_SET_MAKER && code_set != CODE_SET_MAKER_LATIN) ||
                 !(area->host_print_options & PCA_HOST_PRINT) ||
                 (area->print_options & PCA_PRINT_CONTROL_CHARACTERS) || (print_attributes(d)[32] & 0x80) ||
                 (fwa->host_stream == HOST_STREAM_JW && (d->record_flags & kVariableRecords)) ||
                 d->name_kind != ASSIGN_FILE_IDENTIFIER;
  if (refused) fail_file(file, 107, "UNSUPPORT ");
  return !refused;
}

// 2. The FWA and what it keeps of the file; false when the file failed.
bool make_work_area(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb;
  std::string name;
  // The name is needed for the FWA's size; a conversion failure is the
  // file's after the FWA would have been made, as no FWA is kept for it.
  if (!assign_name(area, file, name)) return false;
  const FileDescriptionBlock* d = file->description;
  uint32_t buffer = record_buffer_size(d);
  uint32_t class_length = area->class_name != nullptr ? area->class_name_length : 0;
  // One allocation holds the fixed part, the record buffer and the three names, each padded to
  // four bytes. A program name of 5 and a file name of 7 without a class name add 16 bytes. The
  // walk of tail below must follow the same order and padding as this sum.
  uint32_t size = static_cast<uint32_t>(sizeof(TextPrintArea)) + buffer + padded(area->name_length) +
                  padded(static_cast<uint32_t>(name.size())) + padded(class_length);
  FileWorkArea* made = nullptr;
  int32_t answer = access_method(pcb, rcb, AM_ALLOCATE_FWA, &made, size, file);
  if (answer < 0 || made == nullptr) {
    if (answer < 0 && (file->request_flags & TEXT_STEP_FAILED)) {
      // When the layer itself marked the file failed, its negative answer selects the result: -1
      // gives 134, -2 gives 135 and any other 136. In the remaining cases the result is 39.
      if (answer == -1) fail_file(file, 134, "ABANDONED ");
      else fail_file(file, static_cast<int16_t>(answer == -2 ? 135 : 136), "");
    } else {
      fail_file(file, 39, "*NO FWA*  ");
    }
    return false;
  }
  auto* fwa = reinterpret_cast<TextPrintArea*>(made);
  file->work_area = fwa;
  // From here on a failure must give the FWA back, and this mark is what tells release_failed_file
  // that the FWA belongs to this OPEN and not to an earlier one.
  file->request_flags |= TEXT_STEP_FWA_MADE;
  FileWorkArea& h = fwa->header;
  std::memcpy(h.eye_catcher, "PTXT", 4);
  h.keep_flags = (d->organization & 0x02) ? FWA_KEEP_OPEN : 0;
  h.status_level = area->standard_level;
  h.open_mode = file->open_mode;
  h.name_kind = d->name_kind;
  fwa->stream_block = &fwa->stream;
  // The buffer starts directly after the fixed part, and the names start directly after the
  // buffer.
  fwa->record_buffer = reinterpret_cast<uint8_t*>(fwa + 1);
  fwa->record_buffer_size = buffer;
  char* tail = reinterpret_cast<char*>(fwa->record_buffer) + buffer;
  std::memcpy(tail, area->program_name, area->name_length);
  h.program_name = tail;
  h.program_name_length = area->name_length;
  tail += padded(area->name_length);
  std::memcpy(tail, name.data(), name.size());
  // The header points to copies inside the FWA and not to the program's storage, because the close
  // at the end of the run unit still needs the name when the program's blocks may be gone.
  h.file_name = tail;
  h.file_name_length = static_cast<uint16_t>(name.size());
  tail += padded(static_cast<uint32_t>(name.size()));
  if (class_length != 0) {
    std::memcpy(tail, area->class_name, class_length);
    h.second_name = tail;
    h.second_name_length = static_cast<uint16_t>(class_length);
    h.second_name_flag = 1;
  }
  national_mode(area, fwa);

  if (organization_8(file)) {
    std::string text;
    // These two failures return with the FWA already linked to the file; release_failed_file frees
    // it later.
    if (!assignment_text(area, file, fwa, name, text)) return false;
    if (!fill_print_information(area, file, fwa, text)) return false;
  }
  h.close_routine = QTR5PTXT_yclosee;
  // The FWA stays busy through the remaining phases, and finish_open takes the mark off as its
  // last step for a good file.
  h.state_flags |= FWA_BUSY;
  h.last_operation = 0;
  // The header's field has 16 bits, so a larger size is recorded as 65535; 70000, for example, is
  // cut to that.
  h.size = static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF));
  uint8_t storage = file->option_byte;
  // The storage choice is kept only when exactly one of the four bits is set. The close at the end
  // of the run unit reads it back from option_flags.
  if (storage == 0x10 || storage == 0x20 || storage == 0x40 || storage == 0x80) h.option_flags |= storage;
  h.code_set = area->code_set;
  h.format_level = area->format_level;
  h.national_flags = area->national_flags;
  // The admission comes before the binding, so a refused program does not cause the spool library
  // to be loaded.
  if (organization_8(file) && fwa->host_stream != 0) {
    if (!host_stream_admitted(area, file, fwa)) return false;
    if (bind_spool_library(area, file, fwa) != 0) return false;
  }
  return true;
}

// The name work area the layer prepares the file's name from, as the
// file-system choice leaves it: the name and a NUL, then an empty option
// text and its NUL. Freed with the other choices' at the end of the OPEN.
recdrivers::NameBlock* name_block_of(PROGRAM_CONTROL_AREA* area, const TextPrintArea* fwa) {
  void* storage = nullptr;
  // The two extra bytes are the NUL after the name and the NUL of the empty option text, both
  // supplied by the zeroed memory. A name of 7 takes 9 bytes after the block's header, while
  // length holds 7.
  area->pcb->vector.QTR1TMEM(area->rcb, MEM_ALLOCATE_ZEROED, &storage,
                             static_cast<uint32_t>(offsetof(recdrivers::NameBlock, text) + fwa->output_name_length + 2));
  auto* block = static_cast<recdrivers::NameBlock*>(storage);
  if (block == nullptr) return nullptr;
  std::memcpy(block->text, fwa->output_name, fwa->output_name_length);
  block->length = fwa->output_name_length;
  return block;
}

struct OptionWords {
  uint32_t acb;
  uint32_t rpl;
};
// EXTEND uses the RPL word of OUTPUT but another ACB word; option_word_2 adds the bit that tells
// the layer to extend.
OptionWords option_words(uint8_t mode) {
  switch (mode) {
    case kInput: return {0x52040004, 0x5090D000};
    case kInputOutput: return {0x53040004, 0x5050D000};
    case kOutput: return {0x51040008, 0x5080D000};
    default: return {0x51040004, 0x5080D000};
  }
}

uint32_t option_word_2(const FileControlBlock* file) {
  const FileDescriptionBlock* d = file->description;
  uint8_t mode = file->open_mode;
  uint32_t word = ACB_OPT2_VARIABLE;
  if (mode == kExtend) word |= ACB_OPT2_EXTEND;
  if (organization_of(file) == FILE_ORGANIZATION_PRINT_2) word |= ACB_OPT2_LINE_TEXT;
  // OUTPUT always lets the layer create the file, and input-output and EXTEND only when the file
  // is declared optional. INPUT never sets the bit; an absent optional file is recognised there
  // from the feedback of the open.
  if (mode == kOutput || ((mode == kInputOutput || mode == kExtend) && optional_file(file))) {
    word |= ACB_OPT2_OPTIONAL;
  }
  if (d->lock_mode == 1) word |= ACB_OPT2_LOCK_MODE_1;
  if (d->lock_mode == 2) word |= ACB_OPT2_LOCK_MODE_2;
  if (file->phrase_flags & 0x04) word |= ACB_OPT2_EXCLUSIVE;
  if (file->phrase_flags & 0x80) word |= 0x4000;
  if (file->phrase_flags & 0x40) word |= 0x2000;
  return word;
}

// The value must fit the buffer sized by record_buffer_size. With a print record length of 132, JW
// gives 132 and SIA 136, while the buffer has at least 140 bytes.
uint32_t maximum_record(const FileControlBlock* file, const TextPrintArea* fwa) {
  const FileDescriptionBlock* d = file->description;
  if (fwa->stream.kind_flags & STREAM_KIND_JW) return print_record_length(d);
  if (fwa->host_stream == HOST_STREAM_SIA) return print_record_length(d) + 4u;
  if (extended_record_form(d)) return extended_maximum(d);
  return d->maximum_record;
}

// 3. The access-method blocks (requests 12 and 16).
void prepare_blocks(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa) {
  const FileDescriptionBlock* d = file->description;
  OptionWords words = option_words(file->open_mode);
  ACB& acb = fwa->acb;
  RPL& rpl = fwa->rpl;
  std::memcpy(acb.kind_name, "TEXT", 4);
  // The ACB and the RPL point to each other, and both links and all the fields must be in place
  // before the two initialising requests at the end.
  acb.rpl = &rpl;
  acb.name_source = d->name_kind;
  acb.own_name_length = d->own_name_length;
  acb.assign_length = static_cast<int16_t>(file->assign_length);
  acb.own_name = file->own_name;
  acb.assign_text = file->assign_text;
  // The file-system choice leaves a print file whose assignment carries
  // ",," groups to this driver: its file is the name before them.
  if (fwa->output_name_kind == ASSIGN_LITERAL) {
    // A block that the file-system choice already left is used as it is; one is made only when
    // there is none.
    if (file->name_block == nullptr) file->name_block = name_block_of(area, fwa);
    acb.name_source = ASSIGN_LITERAL;
    acb.assign_text = fwa->output_name;
    acb.assign_length = static_cast<int16_t>(fwa->output_name_length);
  }
  acb.file = file;
  acb.maximum_record = maximum_record(file, fwa);
  acb.options_1 = words.acb;
  acb.options_2 = option_word_2(file);
  acb.detail_text = file->detail_text;
  std::memcpy(rpl.access_kind, "SEQ", 4);
  rpl.acb = &acb;
  // This is the program's area for now. If the records have to go through the buffer, record_areas
  // changes the pointer after the open.
  rpl.record_area = file->record_area;
  rpl.record_area_length = acb.maximum_record;
  rpl.write_length = acb.maximum_record;
  rpl.options_1 = words.rpl;
  rpl.detail_text = file->detail_text;
  access_method(area->pcb, area->rcb, AM_INIT_ACB, &acb);
  access_method(area->pcb, area->rcb, AM_INIT_RPL, &rpl);
  // The layer sends the text record size as the longest record of a text
  // file of variable records, but sizes its text buffer only once the file
  // is open: until then the size is the longest record the file takes.
  acb.text_record_size = static_cast<uint16_t>(std::min<uint32_t>(acb.maximum_record, 0xFFFF));
}

// The answer is read from the ACB, and the return value of the call is not used. The sub-code
// stays in the ACB afterwards, so each query sets its own.
int32_t query(PROGRAM_CONTROL_AREA* area, ACB* acb, uint8_t sub_code) {
  acb->sub_code = sub_code;
  access_method(area->pcb, area->rcb, AM_QUERY_ACB, acb);
  return static_cast<int32_t>(acb->answer);
}

// The operand travels in type_code, which is restored after the call because it normally holds the
// file's type. The layer answers 0 when the test holds, which becomes true here.
bool test(PROGRAM_CONTROL_AREA* area, ACB* acb, uint8_t sub_code, uint8_t operand) {
  uint8_t kind = acb->type_code;
  acb->sub_code = sub_code;
  acb->type_code = operand;
  bool passed = access_method(area->pcb, area->rcb, AM_TEST_ACB, acb) == 0;
  acb->type_code = kind;
  return passed;
}

// The OPEN's feedback of a file whose open failed: the text print files'
// rows of the one table of OPEN results. The driver keeps request flags of
// its own, so it applies the row itself.
void map_open_feedback(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa, int32_t feedback) {
  using recdrivers::OpenAnswer;
  const recdrivers::OpenResultRow* row = recdrivers::find_open_row(recdrivers::OpenFamily::kTextPrint, feedback);
  // Feedback without a usable row is described by the layer: it writes its text into the blanked
  // detail, and its return value becomes the result.
  if (row == nullptr || row->answer == OpenAnswer::kMethodTextNoCode) {
    std::memset(file->detail_text, ' ', sizeof file->detail_text);
    fwa->acb.detail_text = file->detail_text;
    file->result_code = static_cast<int16_t>(access_method(area->pcb, area->rcb, AM_ACB_ERROR_TEXT, &fwa->acb));
    file->error_byte |= FCB_RESULT_PENDING;
    file->request_flags |= kFailedMarks;
    return;
  }
  // An absent optional file opened for input is a warning, not a failure. It keeps its FWA and
  // becomes open without a file behind it, and the mark set here lets CLOSE and the record areas
  // treat it apart. In other modes, or without the optional flag, the row's ordinary result
  // applies.
  if (row->answer == OpenAnswer::kAbsentOptional && file->open_mode == kInput && optional_file(file)) {
    set_status(file, 7, "*UNCIN OP*");
    fwa->header.position_flags |= TEXT_OPTIONAL_ABSENT;
    return;
  }
  int16_t result = recdrivers::open_row_result(*row, file->open_mode);
  // fail_file would put another text in place of the layer's, so the result and the marks are set
  // directly.
  if (row->detail == recdrivers::kLayerDetail) {
    // The detail (or long detail) the layer left stays.
    file->result_code = result;
    file->error_byte |= FCB_RESULT_PENDING;
    file->request_flags |= kFailedMarks;
  } else {
    fail_file(file, result, row->detail);
  }
}

// 5. After the group open: the file's result.
void evaluate_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, bool batch_failed) {
  TextPrintArea* fwa = text_area_of(file);
  ACB* acb = &fwa->acb;
  if (batch_failed) {
    // The group's answer does not name the file that failed, so each ACB is asked. Feedback 0
    // means that this file opened although another did not.
    int32_t feedback = query(area, acb, AM_QUERY_RESULT);
    if (feedback != 0) {
      map_open_feedback(area, file, fwa, feedback);
      return;
    }
  }
  // The file is now open in the layer, so a failure in the checks below must close it again;
  // release_failed_file goes by this mark. An absent optional file returned earlier and does not
  // carry it.
  file->request_flags |= TEXT_STEP_FILE_OPENED;
  if (acb->access_flags & ACB_ACCESS_DIRECT) fwa->write_flags |= TEXT_DIRECT_ACCESS;
  // The file must take the longest record the program can write or read. If the program needs 132
  // and the file allows 80, the OPEN fails with 28 for OUTPUT and 27 for the other modes.
  if (query(area, acb, AM_QUERY_RECORD_LENGTH) < static_cast<int32_t>(acb->maximum_record)) {
    fail_file(file, output_or_other(file, 28, 27), "INV-LRECL ");
  } else if (!test(area, acb, AM_TEST_KIND, ACB_TYPE_TEXT)) {
    fail_file(file, output_or_other(file, 28, 27), "NOT-TEXT  ");
  } else if ((file->phrase_flags & TEXT_UNIT_OPTION_6) && !test(area, acb, AM_TEST_OPEN_INFO, 2)) {
    // This result and the one below are warnings set without failure marks, so the file stays
    // open. Being one chain, the tests leave at most one of them on a file.
    set_status(file, 117, "*NON-REEL*");
  } else if (optional_file(file) && (file->open_mode == kInputOutput || file->open_mode == kExtend) &&
             test(area, acb, AM_TEST_OPEN_INFO, 1)) {
    set_status(file, 7, "*FILE-CRE*");
  }
}

void evaluate_stream_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa) {
  switch (fwa->stream_driver_result) {
    // Zero is a good open, and the listed negative values become ordinary failures of this file.
    // Any other value is reported with the driver's own detail and then ends the program with 362.
    case 0: return;
    case -1: return fail_file(file, 39, "*NO PLIST*");
    case -2: return fail_file(file, 103, "LOAD      ");
    case -8: return fail_file(file, 134, "ABANDONED ");
    case -9: return fail_with_long_detail(area->rcb, file, 135, "THREAD-TIMEOUT");
    case -10: {
      char text[33];
      std::snprintf(text, sizeof text, "THREAD=0x%X", fwa->status_value);
      return fail_with_long_detail(area->rcb, file, 136, text);
    }
    default: {
      PCB* pcb = area->pcb;
      fail_file(file, 125, std::string_view(fwa->stream_detail, sizeof fwa->stream_detail));
      pcb->vector.QTR5IOER(area, 768, file);
      pcb->vector.QTR1ABND(pcb, 0, kStreamDriverFailure);
    }
  }
}

// 4. One group open of every file still good.
void open_group(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  PCB* pcb = area->pcb;
  std::vector<FileControlBlock*> through_layer;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // A file that has not failed is sure to have an FWA here, since every path that ends without
    // one marks the file as failed.
    if (failed(file)) continue;
    TextPrintArea* fwa = text_area_of(file);
    if (lw_stream(fwa)) {
      // Function 0 opens the stream, and its result is evaluated at once. These files had no
      // access-method blocks prepared, so they must not enter the list below.
      fwa->stream_driver_result = static_cast<int32_t>(
          pcb->vector.QTR5LWAP(reinterpret_cast<intptr_t>(pcb), 0, reinterpret_cast<intptr_t>(file), 0, 0, 0, 0, 0));
      evaluate_stream_open(area, file, fwa);
    } else {
      through_layer.push_back(file);
    }
  }
  if (through_layer.empty()) return;
  void* storage = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &storage,
                       static_cast<uint32_t>(offsetof(ACB_LIST, acbs) + sizeof(ACB*) * through_layer.size()));
  if (storage == nullptr) {
    for (FileControlBlock* file : through_layer) fail_file(file, 39, "*NO PLIST*");
    return;
  }
  auto* acbs = static_cast<ACB_LIST*>(storage);
  // The zeroed list starts with count 0, which serves as the insertion index and ends as the
  // number of files.
  for (FileControlBlock* file : through_layer) acbs->acbs[acbs->count++] = &text_area_of(file)->acb;
  bool batch_failed = access_method(pcb, area->rcb, AM_OPEN, acbs) != 0;
  // The list can go before the results are read, because the ACBs it pointed to lie in the FWAs.
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
  for (FileControlBlock* file : through_layer) evaluate_open(area, file, batch_failed);
}

// 6. The record areas of a file still good.
void record_areas(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextPrintArea* fwa = text_area_of(file);
  const FileDescriptionBlock* d = file->description;
  bool program_owns = (d->record_flags & kProgramOwnsRecordArea) != 0;
  // CLOSE tests the same bits to choose the service that frees the memory.
  bool thread_memory = (file->option_byte & 0xA0) != 0;
  // The program may still address the record of an absent optional file, so it gets memory of its
  // own. The size is at least one byte, even for a maximum record of 0.
  if (!program_owns && (fwa->header.position_flags & TEXT_OPTIONAL_ABSENT)) {
    void* record = file_memory(area, thread_memory, std::max<uint32_t>(d->maximum_record, 1));
    if (record == nullptr) return fail_file(file, 39, "*NO RAREA*");
    file->record_area = record;
    fwa->allocated_record_area = record;
    fwa->current_record = record;
    return;
  }
  bool writing = file->open_mode == kOutput || file->open_mode == kExtend;
  // Line control comes from the printer kind, from the bits 0x06 of attribute byte 8 or from the
  // organisation's flag 0x02; any one of them is enough.
  bool line_control = d->name_kind == ASSIGN_PRINTER_GDI || (print_attributes(d)[8] & 0x06) || (d->organization & 0x02);
  // The buffer is used when the program has no area of its own, when written records need line
  // control, and always for organisation 12. A program-owned organisation-8 file opened for OUTPUT
  // with attribute byte 0x06 thus goes through the buffer, and without line control its records go
  // straight from the program's area.
  bool in_buffer = !program_owns || (writing && line_control) || organization_of(file) == FILE_ORGANIZATION_PRINT_2;
  fwa->current_record = file->record_area;
  if (!in_buffer && fwa->host_stream == 0) return;
  if (lw_stream(fwa)) {
    void* record = file_memory(area, thread_memory, std::max<uint32_t>(d->maximum_record, 1));
    if (record == nullptr) return fail_file(file, 39, "*NO RAREA*");
    // The memory is recorded in the FWA even when the program keeps its own record area, so that
    // CLOSE finds and frees it in both cases.
    fwa->allocated_record_area = record;
    if (!program_owns) file->record_area = record;
    fwa->current_record = file->record_area;
    return;
  }
  fwa->write_flags |= TEXT_RECORDS_IN_BUFFER;
  // From here on the layer reads and writes the buffer. A program area that stays in use is
  // therefore no longer the storage the layer sees.
  fwa->rpl.record_area = fwa->record_buffer;
  if (!program_owns) {
    // Without an area of its own the program works directly in the buffer, and the file block, the
    // described data and the current record must all lead to the same place.
    file->record_area = fwa->record_buffer;
    print_file_extension(file)->described_data = fwa->record_buffer;
    fwa->current_record = fwa->record_buffer;
  }
}

void release_failed_file(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  TextPrintArea* fwa = text_area_of(file);
  bool stream = fwa != nullptr && lw_stream(fwa) && (file->request_flags & TEXT_STEP_FWA_MADE);
  // A failure that was already reported is not reported twice; the mark is used up here. A stream
  // whose FWA this OPEN made is reported in any case. An answer of 0 to the report means nobody
  // takes the failure, and the program ends with 551.
  if (!stream && (file->report_flags & FCB_OPEN_FAILURE_REPORTED)) {
    file->report_flags &= static_cast<uint8_t>(~FCB_OPEN_FAILURE_REPORTED);
  } else if (report_status(area, file) == 0) {
    pcb->vector.QTR1ABND(pcb, 1, kUnhandledOpenFailure);
  }
  release_extended_detail(area, file);
  // An FWA from an earlier OPEN, as after "DUPL-OPEN ", still serves an open file and must not be
  // touched.
  if (fwa == nullptr || !(file->request_flags & TEXT_STEP_FWA_MADE)) return;
  if (file->request_flags & TEXT_STEP_FILE_OPENED) {
    ACB_LIST one{1, {&fwa->acb}};
    // If this close fails too, its error gets a second report and the FWA is kept, since the layer
    // may still refer to the ACB inside it. The busy mark set by make_work_area keeps later
    // requests away.
    if (access_method(pcb, area->rcb, AM_CLOSE, &one) != 0) {
      std::memset(file->detail_text, ' ', sizeof file->detail_text);
      fwa->acb.detail_text = file->detail_text;
      file->result_code = static_cast<int16_t>(access_method(pcb, area->rcb, AM_ACB_ERROR_TEXT, &fwa->acb));
      report_status(area, file);
      file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
      return;  // the FWA stays, blocked
    }
  } else if (lw_stream(fwa)) {
    // The stream driver is told to end the stream with the same function 2 that CLOSE uses.
    pcb->vector.QTR5LWAP(reinterpret_cast<intptr_t>(pcb), 2, reinterpret_cast<intptr_t>(file), 0, 0, 0, 0, 0);
  }
  if (fwa->allocated_record_area != nullptr) {
    // The pointer is dropped before the memory it leads to is freed; an area the program owns
    // stays in place.
    if (file->record_area == fwa->allocated_record_area) file->record_area = nullptr;
    free_file_memory(area, (file->option_byte & 0xA0) != 0, fwa->allocated_record_area);
  }
  access_method(pcb, area->rcb, AM_FREE_FWA, fwa);
  file->work_area = nullptr;
}

// 7. A good file gets its slots and is open; a failed one is reported and
// what it made is released.
int32_t finish_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  if (failed(file)) {
    release_failed_file(area, file);
    return -1;
  }
  TextPrintArea* fwa = text_area_of(file);
  // The block buffer is made before the slots are installed, so that no record operation can come
  // before it.
  if (fwa->write_flags & TEXT_DIRECT_ACCESS) make_direct_block(area, file, fwa);
  install_text_slots(file, fwa);
  if (organization_of(file) == FILE_ORGANIZATION_PRINT_2) {
    char value[8] = {};
    auto length = read_option(pcb, "@ZEV_TRAILING_BLANK_RECORD", value, sizeof value - 1);
    // Only the exact value "REMOVE" turns the removal of trailing blanks on, and only organisation
    // 12 asks for it.
    if (length && std::string_view(value, static_cast<size_t>(*length)) == "REMOVE") {
      fwa->write_flags |= TEXT_REMOVE_TRAILING_BLANKS;
    }
  }
  // What is left on a good file is a warning, such as 7 or 117. The service must answer 0 for it;
  // any other answer ends the program with 551.
  if (file->result_code != 0 && report_status(area, file) != 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledOpenFailure);
  fwa->header.position_flags |= TEXT_POSITION_VALID;
  file->state_flags |= FCB_OPEN;
  fwa->header.last_operation = 'O';
  // The busy mark goes last, when the slots, the position and the open flag are all set.
  fwa->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  return 0;
}

}  // namespace

int32_t open_text_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // A file that arrives already marked as failed is tested first, because open_checks begins by
    // clearing the status. It skips the preparation but still reaches finish_open, where it is
    // reported.
    if (failed(file) || !open_checks(file) || !make_work_area(area, file)) continue;
    if (!lw_stream(text_area_of(file))) prepare_blocks(area, file, text_area_of(file));
  }
  open_group(area, list);
  int32_t outcome = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (!failed(file)) record_areas(area, file);
    // Every file of the list passes through here, good or failed, and the last one gives the
    // answer of the whole OPEN.
    outcome = finish_open(area, file);
  }
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // This covers the blocks made here as well as those the file-system choice left, for failed
    // files too. It has to wait until the group open has used the names.
    if (file->name_block != nullptr) area->pcb->vector.QTR1TMEM(area->rcb, MEM_FREE, &file->name_block, 0);
    file->name_block = nullptr;
  }
  return outcome;
}

}  // namespace printfiles
