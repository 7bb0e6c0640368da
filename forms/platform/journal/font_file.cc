// The font file of a job (kind 5): tagged items, each a tag byte, a 32-bit
// little-endian length and the data.
#include <cstring>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

constexpr uint8_t kFontRecordTag = 1;
constexpr uint8_t kTextTag = 2;
constexpr uint8_t kMetricsTag = 3;
constexpr uint8_t kTextValuesTag = 4;
constexpr uint8_t kRecordTextTag = 5;
constexpr int32_t kFaceRoom = 32;

void put_u32(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

void put_item(std::string& bytes, uint8_t tag, const void* data, size_t length) {
  bytes += static_cast<char>(tag);
  put_u32(bytes, static_cast<uint32_t>(length));
  bytes.append(static_cast<const char*>(data), length);
}

bool font_file_ready(LogTbl* table) {
  int32_t error = 0;
  return table->streams[kLogFont - 1] != nullptr || ZqLogFil_Ready(table, kLogFont, &error) == 1;
}

int32_t write(LogTbl* table, const std::string& bytes) {
  int32_t error = 0;
  return ZqLogFil_Write(table, kLogFont, bytes.data(), static_cast<uint32_t>(bytes.size()), &error);
}

}  // namespace

PRINTJOURNAL_API int32_t ZqLog_FontFileWriteFont(LogTbl* table, const ZqLogFontRecord* record) {
  if (table == nullptr || record == nullptr || !font_file_ready(table)) return 0;
  TextMetricA metrics;
  std::memset(&metrics, 0, sizeof metrics);   // the three alignment bytes too
  char face[kFaceRoom + 1] = {};
  uint32_t error = 0;
  if (record->dc != nullptr) {
    if (ExApi_GetTextMetrics(record->dc, &metrics, &error) == 0) std::memset(&metrics, 0, sizeof metrics);
    if (ExApi_GetTextFace(record->dc, kFaceRoom, face, &error) <= 0) face[0] = '\0';
  }
  const char* text = record->text == nullptr ? "" : record->text;
  std::string bytes;
  put_item(bytes, kFontRecordTag, record, sizeof *record);
  put_item(bytes, kTextTag, text, std::strlen(text));
  put_item(bytes, kMetricsTag, &metrics, sizeof metrics);
  put_item(bytes, kTextTag, face, strnlen(face, kFaceRoom));
  return write(table, bytes);
}

PRINTJOURNAL_API int32_t ZqLogFnt_FileWrite_Text(LogTbl* table, const ZqLogFontTextRecord* record) {
  if (table == nullptr || record == nullptr || !font_file_ready(table)) return 0;
  const uint32_t length = record->text == nullptr ? 0 : record->length;
  std::string head;
  head += static_cast<char>(kTextValuesTag);
  put_u32(head, 16);
  put_u32(head, record->value1);
  put_u32(head, record->value2);
  put_u32(head, record->length);
  put_u32(head, 0);
  head += static_cast<char>(kRecordTextTag);
  put_u32(head, length);
  write(table, head);
  return write(table, std::string(record->text == nullptr ? "" : record->text, length));
}
