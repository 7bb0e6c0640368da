#include "print/files/text/print_assignment.h"

#include "print/files/settings/print_information.h"
#include "print/files/text/text_print_area.h"

namespace printfiles {
namespace {

constexpr size_t kPrinterNamePrefix = 8;   // "PRTNAME:"
constexpr size_t kPrintParameterLimit = kPrintParameterBytes - 1;

// The groups after the first ",,", each introduced by a comma (the first by
// the mark's second comma): the text of `opening` up to ")", or nothing.
struct Group {
  bool present = false;
  bool closed = false;
  std::string_view value;
};
Group find_group(std::string_view groups, std::string_view opening) {
  Group group;
  size_t at = groups.find(opening);
  if (at == std::string_view::npos) return group;
  group.present = true;
  std::string_view rest = groups.substr(at + opening.size());
  size_t close = rest.find(')');
  group.closed = close != std::string_view::npos;
  group.value = rest.substr(0, close);
  return group;
}

}  // namespace

StreamKind stream_kind_of(std::string_view value) {
  if (equal_either_case(value, "LW")) return StreamKind::kLw;
  if (equal_either_case(value, "JW")) return StreamKind::kJw;
  if (equal_either_case(value, "SIA(RWN)")) return StreamKind::kSiaRwn;
  if (equal_either_case(value, "SIA(TZD)")) return StreamKind::kSiaTzd;
  return StreamKind::kNone;
}

AssignmentGroups parse_assignment(std::string_view text) {
  AssignmentGroups parsed;
  size_t mark = text.find(",,");
  size_t name_end = mark == std::string_view::npos ? text.size() : mark;
  if (name_end > kPrinterNamePrefix) {
    parsed.printer_name = std::string(text.substr(kPrinterNamePrefix, name_end - kPrinterNamePrefix));
  }
  while (!parsed.printer_name.empty() && parsed.printer_name.back() == ',') parsed.printer_name.pop_back();
  if (mark == std::string_view::npos) return parsed;

  if (FileNameSearch information = print_information_name(text);
      information.outcome == FileNameSearch::Outcome::kFound) {
    parsed.print_information = std::string(information.name);
  }
  std::string_view groups = text.substr(mark + 1);
  Group font = find_group(groups, ",FONT(");
  if (font.present) {
    if (!font.closed) {
      parsed.outcome = AssignmentGroups::Outcome::kFontTableNotClosed;
      return parsed;
    }
    parsed.font_group = true;
    parsed.font_table = std::string(font.value.substr(0, kFontTableBytes));
  }
  Group parameters = find_group(groups, ",PRTPARM(");
  if (parameters.present) {
    if (!parameters.closed || parameters.value.size() > kPrintParameterLimit) {
      parsed.outcome = AssignmentGroups::Outcome::kPrintParametersBad;
      return parsed;
    }
    parsed.print_parameters = std::string(parameters.value);
  }
  return parsed;
}

PrintInformation read_print_information(PCB* pcb, std::string_view text) {
  PrintInformation info;
  char value[16] = {};
  auto stream_length = read_option(pcb, "@ZEV_STREAM", value, sizeof value - 1);
  info.stream = stream_length ? stream_kind_of(std::string_view(value, static_cast<size_t>(*stream_length)))
                              : StreamKind::kNone;
  info.document_name = read_print_setting(pcb, {}, kDocumentNameSetting, kDocumentNameBytes).text;
  info.groups = parse_assignment(text);
  if (info.groups.outcome != AssignmentGroups::Outcome::kParsed) return info;
  if (!info.groups.font_group) {
    std::string table(kFontTableBytes, '\0');
    auto length = read_option(pcb, "@ZEV_PrintFontTable", table.data(), static_cast<int32_t>(kFontTableBytes));
    table.resize(length ? static_cast<size_t>(*length) : 0);
    info.groups.font_table = std::move(table);
  }
  const std::string& file = info.groups.print_information;
  if (file.empty()) return info;

  SettingValue stream = read_print_setting(pcb, file, PrintSetting{"STREAM", nullptr, ""}, 8);
  if (stream.source == SettingSource::kKey) {
    if (stream.text.size() == 2 && stream.text == "PR") {
      info.stream = StreamKind::kNone;
    } else if (StreamKind kind = stream_kind_of(stream.text); kind != StreamKind::kNone) {
      info.stream = kind;
    }
  }
  SettingValue environment = read_print_setting(pcb, file, kStreamEnvSetting, kStreamEnvironmentBytes);
  if (environment.source == SettingSource::kKey) info.environment = environment.text;
  SettingValue printer = read_print_setting(pcb, file, kPrtOutSetting, kPrinterNameBytes);
  if (printer.source == SettingSource::kKey) {
    info.groups.printer_name = printer.text.size() > kPrinterNamePrefix ? printer.text.substr(kPrinterNamePrefix) : "";
  }
  SettingValue document = read_print_setting(pcb, file, PrintSetting{"DocumentName", nullptr, ""}, kDocumentNameBytes);
  if (document.source == SettingSource::kKey) info.document_name = document.text;
  return info;
}

}  // namespace printfiles
