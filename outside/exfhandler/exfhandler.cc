// A user's external file handler as tests need one. Every call appends a
// line to the file that EXFHANDLER_LOG names:
//
//   FA01 name=DATA.DAT org=1 acc=08 lock=00 flags=20 open=80 max=80 min=10 area=1 keys=0
//
// and answers, as its status, the next two characters of EXFHANDLER_SCRIPT
// (the n-th call takes characters 2n and 2n+1; "00" when the script has run
// out). The number of lines already in the log is the call's number, so the
// script carries on across loads of the library and across processes.
//
// When EXFHANDLER_FILES names a folder, the handler also keeps sequential
// files there as plain files (each record: its length in two bytes, high
// byte first, then its bytes), so that records written are read back, text
// files as plain lines with the advancing applied, and indexed and
// relative files as SQLite databases (indexed_files.cc, relative_files.cc).
// An OPEN honours the flags of byte 25 as open_plan.h says (an absent
// OPTIONAL file answers "05", an absent file that must exist "35").
// A scripted status other than "00" is answered without doing the
// operation. The log line ends with bytes 43-46 (the relative record
// number), 48-49 (the record length) and 52-53 (a text WRITE's advancing
// count) as the handler leaves them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "files/drivers/handler/external_file_handler.h"
#include "outside/exfhandler/indexed_files.h"
#include "outside/exfhandler/open_plan.h"
#include "outside/exfhandler/relative_files.h"

namespace {

using handler_store::file_path;
using handler_store::OpenPlan;
using handler_store::OpenStep;
using handler_store::plan_open;

unsigned be16(const uint8_t* bytes) { return (unsigned{bytes[0]} << 8) | bytes[1]; }

size_t calls_so_far(const char* log) {
  FILE* file = std::fopen(log, "r");
  if (file == nullptr) return 0;
  size_t lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n' ? 1 : 0;
  std::fclose(file);
  return lines;
}

// The plain files of the open records: the handler's own bytes of the
// record hold the file's number (1-based) and the offset of the last record
// read, for REWRITE.
struct Open {
  FILE* file;
};
Open files[64];

int number_of(const HandlerFileRecord* record) { return record->handler_own[0]; }
long last_read(const HandlerFileRecord* record) {
  long offset = 0;
  std::memcpy(&offset, record->handler_own + 1, sizeof offset);
  return offset;
}
void set_last_read(HandlerFileRecord* record, long offset) { std::memcpy(record->handler_own + 1, &offset, sizeof offset); }

void answer(HandlerFileRecord* record, const char* status) { std::memcpy(record->status, status, 2); }

// The mode an OPEN opens its file in, by the step its flags chose.
const char* open_mode(uint8_t operation, OpenStep step) {
  if (operation == EXFH_OPEN_EXTEND) return "a+b";
  if (step == OpenStep::kEmpty) return "w+b";
  return operation == EXFH_OPEN_I_O ? "r+b" : "rb";
}

void open_plain(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  std::string path = file_path(folder, record);
  OpenPlan plan = plan_open(path, operation, record);
  if (plan.step == OpenStep::kRefused) return answer(record, plan.status);
  // An absent OPTIONAL input file: an empty file of no name stands in.
  FILE* file = plan.step == OpenStep::kNoFile ? std::tmpfile() : std::fopen(path.c_str(), open_mode(operation, plan.step));
  if (file == nullptr) return answer(record, "35");
  for (int i = 0; i < 64; ++i) {
    if (files[i].file == nullptr) {
      files[i].file = file;
      record->handler_own[0] = static_cast<uint8_t>(i + 1);
      set_last_read(record, -1);
      return answer(record, plan.status);
    }
  }
  std::fclose(file);
  answer(record, "9A");
}

// Text files: a record is a line ending in "\n"; the advancing of a WRITE
// puts empty lines or a form feed before the line (AFTER, 0xE2 and 0xE6)
// or after it (BEFORE, 0xE1 and 0xE5): a count of n lines is n - 1 empty
// lines, a page one "\f". READ skips form feeds at the start of a line and
// answers the line's whole length, which may exceed the record area.
void advance(FILE* file, uint8_t operation, unsigned count) {
  if (operation == 0xE5 || operation == 0xE6) {
    std::fputc('\f', file);
    return;
  }
  for (unsigned i = 1; i < count; ++i) std::fputc('\n', file);
}

void operate_text(FILE* file, uint8_t operation, HandlerFileRecord* record) {
  auto* area = static_cast<uint8_t*>(record->record_area);
  unsigned length = be16(record->current_length);
  switch (operation) {
    case 0xF5: case 0xD8: case 0xD9: case 0x8D: {
      int c = std::fgetc(file);
      while (c == '\f') c = std::fgetc(file);
      if (c == EOF) return answer(record, "10");
      std::ungetc(c, file);
      long at = std::ftell(file);
      std::string line;
      while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
      if (area != nullptr) std::memcpy(area, line.data(), std::min<size_t>(line.size(), be16(record->maximum_length)));
      record->current_length[0] = static_cast<uint8_t>(line.size() >> 8);
      record->current_length[1] = static_cast<uint8_t>(line.size());
      set_last_read(record, at);
      return;
    }
    case 0xE1: case 0xE2: case 0xE5: case 0xE6: {
      if (area == nullptr) return answer(record, "30");
      bool before = operation == 0xE1 || operation == 0xE5;
      std::fseek(file, 0, SEEK_END);
      if (!before) advance(file, operation, be16(record->key_of_reference));
      std::fwrite(area, 1, length, file);
      std::fputc('\n', file);
      if (before) advance(file, operation, be16(record->key_of_reference));
      return;
    }
    case 0xF4: {
      long at = last_read(record);
      long after = std::ftell(file);
      std::string line;
      int c = 0;
      if (at < 0 || area == nullptr || std::fseek(file, at, SEEK_SET) != 0) return answer(record, "43");
      while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
      if (line.size() != length) {
        std::fseek(file, after, SEEK_SET);
        return answer(record, "44");
      }
      std::fseek(file, at, SEEK_SET);
      std::fwrite(area, 1, length, file);
      std::fseek(file, after, SEEK_SET);
      return;
    }
    default: return;
  }
}

void operate(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  if (operation <= 0x08) return open_plain(folder, operation, record);
  int number = number_of(record);
  FILE* file = number >= 1 && number <= 64 ? files[number - 1].file : nullptr;
  if (file == nullptr) return;
  if (operation >= 0x80 && operation <= 0x86) {
    std::fclose(file);
    files[number - 1].file = nullptr;
    record->handler_own[0] = 0;
    return;
  }
  if (record->organization == EXFH_ORG_TEXT) return operate_text(file, operation, record);
  auto* area = static_cast<uint8_t*>(record->record_area);
  if (area == nullptr) return;
  unsigned length = be16(record->current_length);
  uint8_t size[2] = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  switch (operation) {
    case 0xF5: case 0xD8: case 0x8D: {
      long at = std::ftell(file);
      if (std::fread(size, 1, 2, file) != 2) return answer(record, "10");
      length = be16(size);
      // No more than the record area takes; the length stays the stored
      // one, so a record longer than the file's maximum shows in it.
      unsigned taken = std::min(length, be16(record->maximum_length));
      if (std::fread(area, 1, taken, file) != taken || std::fseek(file, length - taken, SEEK_CUR) != 0) {
        return answer(record, "30");
      }
      std::memcpy(record->current_length, size, 2);
      set_last_read(record, at);
      return;
    }
    case 0xF3:
      std::fseek(file, 0, SEEK_END);
      std::fwrite(size, 1, 2, file);
      std::fwrite(area, 1, length, file);
      return;
    case 0xF4: {
      long at = last_read(record);
      long after = std::ftell(file);
      uint8_t old[2] = {0, 0};
      if (at < 0 || std::fseek(file, at, SEEK_SET) != 0 || std::fread(old, 1, 2, file) != 2) return answer(record, "43");
      if (be16(old) != length) {
        std::fseek(file, after, SEEK_SET);
        return answer(record, "44");
      }
      std::fseek(file, at + 2, SEEK_SET);
      std::fwrite(area, 1, length, file);
      std::fseek(file, after, SEEK_SET);
      return;
    }
    default: return;
  }
}

// EXFHANDLER_RANDOM=seed: no files; every call answers a status, a record
// length and a record number drawn from the seed, and a READ fills as much
// of the record area as the length asks and the area takes.
bool answer_at_random(const uint8_t* operation, HandlerFileRecord* record) {
  const char* seed = std::getenv("EXFHANDLER_RANDOM");
  if (seed == nullptr) return false;
  static std::mt19937 random(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  static const char* const statuses[] = {"00", "00", "00", "00", "02", "10", "22", "23", "30", "46",
                                         "9A", "\x7F\x14", "\x7F\x06", "\x7F\x08", "\x7F\x01"};
  // OPEN and CLOSE succeed, so that the record operations are reached and
  // every file is closed again.
  bool open_or_close = operation[1] <= 0x08 || (operation[1] >= EXFH_CLOSE && operation[1] <= EXFH_CLOSE_UNIT);
  answer(record, open_or_close ? "00" : statuses[random() % std::size(statuses)]);
  unsigned length = random() % 600;
  record->current_length[0] = static_cast<uint8_t>(length >> 8);
  record->current_length[1] = static_cast<uint8_t>(length);
  uint32_t number = random() % 4 == 0 ? static_cast<uint32_t>(random()) : random() % 200;
  for (int i = 0; i < 4; ++i) record->record_number[i] = static_cast<uint8_t>(number >> (24 - 8 * i));
  bool read = (operation[1] >= 0xF5 && operation[1] <= 0xF9 && operation[1] != 0xF7) || operation[1] == 0x8D ||
              operation[1] == 0x8C || operation[1] == 0x8E || (operation[1] >= 0xD8 && operation[1] <= 0xDF);
  if (read && record->record_area != nullptr) {
    std::memset(record->record_area, 'r', std::min<unsigned>(length, be16(record->maximum_length)));
  }
  return true;
}

void log_call(const char* log, const uint8_t* operation, const HandlerFileRecord* record) {
  if (log == nullptr) return;
  FILE* file = std::fopen(log, "a");
  if (file == nullptr) return;
  std::string name;
  if (record->file_name != nullptr) name.assign(record->file_name, be16(record->file_name_length));
  unsigned number = (be16(record->record_number) << 16) | be16(record->record_number + 2);
  std::fprintf(file,
               "%02X%02X name=%s org=%u acc=%02X lock=%02X flags=%02X open=%02X max=%u min=%u area=%d keys=%d "
               "rrn=%u len=%u count=%u\n",
               operation[0], operation[1], name.c_str(), record->organization, record->access_mode,
               record->lock_mode, record->other_flags, record->open_flags, be16(record->maximum_length),
               be16(record->minimum_length), record->record_area != nullptr ? 1 : 0,
               record->key_definitions != nullptr ? 1 : 0, number, be16(record->current_length),
               be16(record->key_of_reference));
  std::fclose(file);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void exfhandler(const uint8_t* operation,
                                                                   HandlerFileRecord* record) {
  const char* log = std::getenv("EXFHANDLER_LOG");
  size_t call = log != nullptr ? calls_so_far(log) : 0;
  if (answer_at_random(operation, record)) return log_call(log, operation, record);
  const char* script = std::getenv("EXFHANDLER_SCRIPT");
  std::string statuses = script != nullptr ? script : "";
  if (statuses.size() >= 2 * call + 2) {
    record->status[0] = statuses[2 * call];
    record->status[1] = statuses[2 * call + 1];
  } else {
    std::memcpy(record->status, "00", 2);
  }
  const char* folder = std::getenv("EXFHANDLER_FILES");
  if (folder != nullptr && std::memcmp(record->status, "00", 2) == 0 && record->file_name != nullptr) {
    if (record->organization == EXFH_ORG_INDEXED) {
      if (record->record_area != nullptr) handler_store::operate_indexed(folder, operation[1], record);
    } else if (record->organization == EXFH_ORG_RELATIVE) {
      handler_store::operate_relative(folder, operation[1], record);
    } else {
      operate(folder, operation[1], record);
    }
  }
  log_call(log, operation, record);
}
