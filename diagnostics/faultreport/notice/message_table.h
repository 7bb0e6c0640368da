// The program's own message table: every fixed text of the report program
// in English (1033) and Japanese (1041) under one identifier, with the same
// inserts ("%1!s!", "%1!08X!": inserts are texts, numbers come formatted)
// and line ends (CR LF). The identifier of a result message is also its
// event identifier in the event log.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace faultreport {

// Result messages of the error report mode.
inline constexpr uint32_t kMsgReportOnly = 0x4000000F;
inline constexpr uint32_t kMsgReportFailed = 0x80000010;
inline constexpr uint32_t kMsgReportAndDump = 0x40000001;
inline constexpr uint32_t kMsgReportAndDumpUndeleted = 0x40000011;
inline constexpr uint32_t kMsgDumpFailed = 0x8000000D;
inline constexpr uint32_t kMsgDumpFailedUndeleted = 0x80000013;
inline constexpr uint32_t kMsgBothFailed = 0x80000002;
inline constexpr uint32_t kMsgBothFailedUndeleted = 0x80000012;
inline constexpr uint32_t kMsgReportFailedDumpWritten = 0x8000000E;
inline constexpr uint32_t kMsgReportFailedDumpWrittenUndeleted = 0x80000014;
// Other messages.
inline constexpr uint32_t kMsgNoResponseReport = 0x40000008;
inline constexpr uint32_t kMsgNoResponseFailed = 0x40000009;
inline constexpr uint32_t kMsgWatchReport = 0x4000000A;
inline constexpr uint32_t kMsgWatchFailed = 0x4000000B;
inline constexpr uint32_t kMsgNoWatchAddress = 0x4000000C;
inline constexpr uint32_t kMsgInvalidParameter = 0x80000003;
inline constexpr uint32_t kMsgOutputFailed = 0x80000004;
inline constexpr uint32_t kMsgAttachFailed = 0x40000006;
inline constexpr uint32_t kMsgProcessEnded = 0x40000007;
inline constexpr uint32_t kMsgReportProgramError = 0xC0000005;
inline constexpr uint32_t kMsgTitle = 0x40000200;
inline constexpr uint32_t kMsgConfirmAttach = 0x40000201;
inline constexpr uint32_t kMsgOpenReport = 0x40000202;
// Lines of the report.
inline constexpr uint32_t kMsgReportTitle = 0x40001000;
inline constexpr uint32_t kMsgConversionFailed = 0x40000103;
inline constexpr uint32_t kMsgCodeConversion = 0x40000116;
inline constexpr uint32_t kMsgFilterTooOld = 0x40000117;
inline constexpr uint32_t kMsgDumpNotDeleted = 0x40000118;

// The message's text in the language, before its inserts; nothing for an
// identifier the table does not hold.
std::optional<std::u16string> message_text(uint32_t id, uint16_t language);

// The message with its inserts, at most `max_units` long; nothing when it
// cannot be formatted.
std::optional<std::u16string> format_table_message(uint32_t id, uint16_t language,
                                                   std::span<const std::u16string> inserts,
                                                   size_t max_units);

}  // namespace faultreport
