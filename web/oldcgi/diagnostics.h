// Raising messages and writing trace lines from the library's programs.
#pragma once

#include <cstdint>
#include <string_view>

#include "web/oldcgi/oldcgi.h"

namespace oldcgi {

// The numbers the library raises.
enum : int16_t {
  kWrongObjectLevel = 1100,
  kCommonSearchData = 2010,
  kMixedSearchData = 2011,
  kUnknownSearchData = 2012,
  kSearchDataOfOtherCode = 2013,
  kCommonValue = 2021,
  kMixedValue = 2022,
  kUnknownValue = 2023,
  kNoSearchLength = 2050,
  kMethodNotGetOrPost = 3000,
  kContentTooLong = 3021,
  kNegativePlainLength = 3100,
  kUnclassifiedByte = 3700,
  kMixedCodeSets = 3701,
  kConverterNotOpened = 3900,
  kConverterNotClosed = 3901,
  kNoConversionLibrary = 3902,
  kConversionEntryMissing = 3903,
  kNoStorage = 4000,
  kRequestDataAllZero = 4000,
  kNoRequestData = 4001,
  kNoEucKey = 4002,
  kNoSjisKey = 4003,
  kEucKeyLength = 4004,
  kSjisKeyLength = 4005,
  kOccurrenceOutOfRange = 4006,
  kSearchKindUnknown = 4007,
  kValueTooLong = 4008,
  kLengthDataAllZero = 4300,
  kLengthCodeUnknown = 4301,
  kEngineNoName = 4400,
  kEngineTableFull = 4410,
  kEngineNameLengthZero = 4420,
  kNotRegisteredForDelete = 4450,
  kNotRegisteredForReplace = 4470,
  kTemplateNotOpened = 6100,
  kTemplateNotRead = 6101,
  kKeywordNotRegistered = 6105,
  kNoCnvName = 6300,
  kCnvTableFull = 6320,
  kCnvNameLengthZero = 6330,
  kCnvNameRegistered = 6340,
  kTextNotWritten = 6502,
  kNegativeTextLength = 6503,
};

// CGI-TRACE-TEXT := text, then the trace line (written in trace mode "2").
void trace(WBSUB_CGI_WORK_AREA* work, std::string_view text);
// The message `number` with `insert` (space-padded to 40 characters).
void raise(WBSUB_CGI_WORK_AREA* work, int16_t number, std::string_view insert = {});

// How each program but INIT and FREE starts: false (and CGI-STATUS 1100,
// nothing else touched) when the work area names no internal area; else
// the module name and the trace line `entry_text`, then the level check (a wrong
// object level raises 1100 with CGI-FILE-STATUS and goes on), then the
// first-error flag cleared, so the call's first message reaches CGI-STATUS.
bool enter_request(WBSUB_CGI_WORK_AREA* work, std::string_view module, std::string_view entry_text = "START");

}  // namespace oldcgi
