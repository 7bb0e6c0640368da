// The typography an LW stream starts from: the size of single-byte (ANK)
// characters the option "@ZEV_PrinterANK_Size" names, and the two faces of
// "@PrinterFontName", kept in the file's print stream block.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/lw/print_stream.h"
#include "print/files/settings/print_information.h"

namespace printfiles::lw {
namespace {

constexpr int32_t kAnkSizeRoom = 12;
constexpr int32_t kFontNameRoom = 128;

// The fallback faces are the GDI driver's names (font_faces.h), written in
// UTF-8: the stream block holds them in the ANSI code page. The conversion is
// made here, not by the GDI driver's, which lives in a library of its own
// that a program writing LW streams does not load.
void set_face(char* field, std::string_view face, const char* fallback) {
  std::string text = face.empty() ? platform::os::utf8_to_ansi(fallback).value_or(std::string()) : std::string(face);
  size_t length = std::min<size_t>(text.size(), kStreamFaceBytes - 1);
  std::memset(field, 0, kStreamFaceBytes);
  std::memcpy(field, text.data(), length);
}

}  // namespace

int16_t stream_ank_size(PCB* pcb) {
  char value[kAnkSizeRoom + 1] = {};
  auto length = read_option(pcb, "@ZEV_PrinterANK_Size", value, kAnkSizeRoom);
  std::string_view type = length ? std::string_view(value, static_cast<size_t>(*length)) : std::string_view();
  if (type == "TYPE-M") return 96;
  if (type == "TYPE-PC") return 105;
  if (type == "TYPE-G") return 108;
  return 72;
}

void fill_stream_faces(PCB* pcb, PrintStreamBlock* block) {
  char value[kFontNameRoom + 1] = {};
  auto length = read_option(pcb, "@PrinterFontName", value, kFontNameRoom);
  std::string_view text = length ? std::string_view(value, static_cast<size_t>(*length)) : std::string_view();
  // Parentheses around the value are dropped, each on its own.
  if (!text.empty() && text.front() == '(') text.remove_prefix(1);
  if (!text.empty() && text.back() == ')') text.remove_suffix(1);
  size_t comma = text.find(',');
  std::string_view first = text.substr(0, comma);
  std::string_view second = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  set_face(block->first_face, first, faces::kMsMincho);
  set_face(block->second_face, second, faces::kMsGothic);
}

}  // namespace printfiles::lw
