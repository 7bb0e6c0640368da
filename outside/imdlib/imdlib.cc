// Stand-in of the identification printer library. It drives no printer:
// each entry records its call with its arguments and answers what a script
// gives it. The device context an open answers is an image context of the
// print platform's display driver, which the close deletes.
//
// ImdLibRecord() returns the record, one "name(arguments);" per call, with
// buffers in hexadecimal; ImdLibReset() clears the record, the call counts
// and the script. ImdLibScript(text) sets the script, items separated by
// commas:
//   ENTRY=RESULT        every call of ENTRY answers RESULT (16-bit)
//   ENTRY#K=RESULT      only its K-th call, counted from 1 since the reset
//   ENTRY.buffer=HEX    the bytes a read entry puts into its buffer (at most
//                       the buffer's size: 16 for Impp_Read_id, 40 for
//                       Impp_Read_bar)
//   Impp_GetError.number=N   the detailed error the error query answers
//   Impp_Open.dc=0      a successful open that gives no device context
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "forms/platform/api_members.h"
#include "outside/call_record.h"
#include "outside/hex_text.h"

namespace {

outside::CallRecord calls;
std::mutex script_mutex;
std::string script;
std::map<std::string, uint32_t> counts;
void* opened_dc = nullptr;

constexpr uint32_t kIdBuffer = 16;
constexpr uint32_t kBarBuffer = 40;

using outside::hex;

// The value of `key` for this call of `entry` ("ENTRY" or "ENTRY#K" before
// the key), when the script gives one; the last item that matches wins.
bool scripted(const std::string& entry, uint32_t call, const std::string& key, std::string* value) {
  std::lock_guard hold(script_mutex);
  bool found = false;
  std::istringstream items(script);
  for (std::string item; std::getline(items, item, ',');) {
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::string name = item.substr(0, equals);
    const size_t dot = name.find('.');
    const std::string item_key = dot == std::string::npos ? "" : name.substr(dot + 1);
    name = name.substr(0, dot);
    const size_t hash = name.find('#');
    if (name.substr(0, hash) != entry || item_key != key) continue;
    if (hash != std::string::npos && std::strtoul(name.c_str() + hash + 1, nullptr, 10) != call) continue;
    *value = item.substr(equals + 1);
    found = true;
  }
  return found;
}

uint32_t count_call(const std::string& entry) {
  std::lock_guard hold(script_mutex);
  return ++counts[entry];
}

uint16_t result_of(const std::string& entry, uint32_t call) {
  std::string value;
  return scripted(entry, call, "", &value) ? static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10)) : 0;
}

// Fills a read buffer from the script's bytes, never past `size`.
void fill_buffer(const std::string& entry, uint32_t call, uint8_t* buffer, uint32_t size) {
  std::string value;
  if (buffer == nullptr || !scripted(entry, call, "buffer", &value)) return;
  for (uint32_t i = 0; i < size && 2 * i + 1 < value.size(); ++i)
    buffer[i] = static_cast<uint8_t>(std::strtoul(value.substr(2 * i, 2).c_str(), nullptr, 16));
}

// A device context as the record shows it: "dc" for the one the last open
// gave, "null", or "other".
const char* dc_name(const void* dc) {
  if (dc == nullptr) return "null";
  return dc == opened_dc ? "dc" : "other";
}

// The record and result of an entry that takes the device context only.
uint16_t plain(const char* entry, void* dc) {
  const uint32_t call = count_call(entry);
  calls.add("%s(%s);", entry, dc_name(dc));
  return result_of(entry, call);
}

// An output entry: the device context and the bytes it is given.
uint16_t output(const char* entry, void* dc, const void* data, int32_t length) {
  const uint32_t call = count_call(entry);
  const size_t shown = data != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
  calls.add("%s(%s,%s);", entry, dc_name(dc), hex(data, shown < 200 ? shown : 200).c_str());
  return result_of(entry, call);
}

}  // namespace

#define IMDLIB_API extern "C" __attribute__((visibility("default")))

IMDLIB_API uint16_t Impp_Open(int32_t first, void** dc, const char* printer, const void* request, int32_t last) {
  const uint32_t call = count_call("Impp_Open");
  calls.add("Impp_Open(%d,%s,%s,%d);", first, printer != nullptr ? printer : "null",
            request != nullptr ? hex(request, 20).c_str() : "null", last);
  const uint16_t result = result_of("Impp_Open", call);
  std::string value;
  if (result == 0 && dc != nullptr) {
    uint32_t error = 0;
    const bool none = scripted("Impp_Open", call, "dc", &value) && value == "0";
    *dc = none ? nullptr : ExApi_CreateDC("DISPLAY", nullptr, nullptr, nullptr, &error);
    opened_dc = *dc;
  }
  return result;
}

IMDLIB_API uint16_t Impp_Close(void* dc) {
  const uint16_t result = plain("Impp_Close", dc);
  uint32_t error = 0;
  if (dc != nullptr && dc == opened_dc) {
    ExApi_DeleteDC(dc, &error);
    opened_dc = nullptr;
  }
  return result;
}

IMDLIB_API uint16_t Impp_Read_id(void* dc, int32_t option, uint8_t* buffer) {
  const uint32_t call = count_call("Impp_Read_id");
  calls.add("Impp_Read_id(%s,%d);", dc_name(dc), option);
  fill_buffer("Impp_Read_id", call, buffer, kIdBuffer);
  return result_of("Impp_Read_id", call);
}

IMDLIB_API uint16_t Impp_Read_bar(void* dc, int32_t mode, int32_t kind, int32_t height, int32_t column, int32_t zero,
                                  uint8_t* buffer) {
  const uint32_t call = count_call("Impp_Read_bar");
  calls.add("Impp_Read_bar(%s,%d,%d,%d,%d,%d);", dc_name(dc), mode, kind, height, column, zero);
  fill_buffer("Impp_Read_bar", call, buffer, kBarBuffer);
  return result_of("Impp_Read_bar", call);
}

IMDLIB_API uint16_t Impp_GetError(void* dc) {
  const uint32_t call = count_call("Impp_GetError");
  calls.add("Impp_GetError(%s);", dc_name(dc));
  std::string value;
  return scripted("Impp_GetError", call, "number", &value)
             ? static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10))
             : 0;
}

IMDLIB_API uint16_t Impp_Retry(void* dc, int32_t mode) {
  const uint32_t call = count_call("Impp_Retry");
  calls.add("Impp_Retry(%s,%d);", dc_name(dc), mode);
  return result_of("Impp_Retry", call);
}

// An entry of the device context and one number.
uint16_t numbered(const char* entry, void* dc, int32_t number) {
  const uint32_t call = count_call(entry);
  calls.add("%s(%s,%d);", entry, dc_name(dc), number);
  return result_of(entry, call);
}

IMDLIB_API uint16_t Impp_Csf_in(void* dc, int32_t mode) { return numbered("Impp_Csf_in", dc, mode); }
IMDLIB_API uint16_t Impp_Csf_out(void* dc, int32_t mode) { return numbered("Impp_Csf_out", dc, mode); }
IMDLIB_API uint16_t Impp_Start_print(void* dc) { return plain("Impp_Start_print", dc); }
IMDLIB_API uint16_t Impp_Print(void* dc, int32_t feed) { return numbered("Impp_Print", dc, feed); }

// The identification: its word counts the bytes of the data.
IMDLIB_API uint16_t Impp_Write_id(void* dc, uint16_t word, const uint8_t* data) {
  return output("Impp_Write_id", dc, data, word);
}
IMDLIB_API uint16_t Impp_Write_bar(void* dc, const void* data, int32_t length) {
  return output("Impp_Write_bar", dc, data, length);
}
IMDLIB_API uint16_t Impp_Mail_code(void* dc, int32_t kind, const char* text) {
  const uint32_t call = count_call("Impp_Mail_code");
  calls.add("Impp_Mail_code(%s,0x%x,%s);", dc_name(dc), static_cast<unsigned>(kind), text != nullptr ? text : "null");
  return result_of("Impp_Mail_code", call);
}
IMDLIB_API uint16_t Impp_Mail_loc(void* dc, int16_t x, int16_t y) {
  const uint32_t call = count_call("Impp_Mail_loc");
  calls.add("Impp_Mail_loc(%s,%d,%d);", dc_name(dc), x, y);
  return result_of("Impp_Mail_loc", call);
}
IMDLIB_API uint16_t Impp_Ocr(void* dc, const void* data, int32_t length) { return output("Impp_Ocr", dc, data, length); }
// The page output control record: its seventeen words.
IMDLIB_API uint16_t Impp_Poc(void* dc, const uint16_t* record) {
  const uint32_t call = count_call("Impp_Poc");
  std::string words;
  for (int i = 0; record != nullptr && i < 17; ++i) words += (i == 0 ? "" : " ") + std::to_string(record[i]);
  calls.add("Impp_Poc(%s,%s);", dc_name(dc), words.c_str());
  return result_of("Impp_Poc", call);
}

IMDLIB_API const char* ImdLibRecord() { return calls.text(); }
IMDLIB_API void ImdLibReset() {
  calls.clear();
  std::lock_guard hold(script_mutex);
  counts.clear();
  script.clear();
}
IMDLIB_API void ImdLibScript(const char* text) {
  std::lock_guard hold(script_mutex);
  script = text != nullptr ? text : "";
}
