// What every file utility command does around its own work: the context
// and the two file blocks taken from the memory registry, the parsed
// arguments, the record buffer, the file manager session, the problem
// messages with their text inserts, and the copy of records from one block
// to the other. A CommandRun gives back everything it took when it goes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/tools/filetools.h"

namespace filetools {

// Text inserts of the problem messages, by their number in the caption
// library.
inline constexpr int32_t kTextInputFile = 248;
inline constexpr int32_t kTextOutputFile = 239;
inline constexpr int32_t kTextFileName = 219;
inline constexpr int32_t kTextOrganization = 218;
inline constexpr int32_t kTextRecordFormat = 221;
inline constexpr int32_t kTextGivenLength = 223;
inline constexpr int32_t kTextRecordLength = 232;
inline constexpr int32_t kTextKeys = 215;
inline constexpr int32_t kTextTooLong = 214;
inline constexpr int32_t kTextSession = 217;
inline constexpr int32_t kTextFailedToBegin = 227;
inline constexpr int32_t kTextFailedToEnd = 255;
inline constexpr int32_t kTextDeletingOutput = 240;
inline constexpr int32_t kTextFailed = 235;
inline constexpr int32_t kTextLengthOutOfRange = 234;
inline constexpr int32_t kTextBelowMinimum = 225;

inline constexpr int32_t kMessageProblem = 1115;      // which file, which item, what is wrong
inline constexpr int32_t kMessageMissing = 1116;      // one text
inline constexpr int32_t kMessageStepFailed = 1117;   // what, how
inline constexpr int32_t kMessageQuestionReplace = 1009;
inline constexpr int32_t kMessageOutputExists = 1086;
inline constexpr int32_t kMessageRecordsWritten = 1016;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr uint32_t kStyleYesNo = 4;

inline constexpr int32_t kLongestFileName = 1040;
inline constexpr int32_t kLongestRecord = 32760;
inline constexpr uint32_t kErrorEndOfFile = 259;

// Caption text `id`; a "%d" in it stands for `number` when one is given.
std::string UtilityText(int32_t id, int32_t number = -1);
// Caption text `id` used as a format: each "%s", "%u", "%d" or "%lu" in it
// is replaced by the next of `values` (the caption is never given to
// printf, so a caption cannot make it read arguments that are not there).
std::string FilledCaption(int32_t id, std::initializer_list<std::string> values);
// Message `message` with the caption texts `texts` as its inserts.
void ReportTexts(UtilityContext* context, int32_t message, std::initializer_list<int32_t> texts);

inline constexpr uint8_t kFormatFixed = 1;
inline constexpr uint8_t kFormatVariable = 2;
// The record lengths and format of a block.
void ApplyLayout(UtilityFileBlock* file, uint32_t length, uint32_t minimum, bool variable);
// The layout of an indexed file from its header (FU0GETIX): false after
// the block's error was shown.
bool LayoutFromHeader(UtilityContext* context, UtilityFileBlock* file);

// The organization and record layout of a file the command reads (record
// sequential, line sequential, relative, or indexed from its header) into
// its block; false after 1020, 1021, 1022, 1024 or the header's error.
bool DescribeInputFile(UtilityContext* context, UtilityFileBlock* input);

// How a record length given on the command line is checked: the file's
// text, and the texts of a missing length, a length below the minimum
// (with the item it concerns) and a format that is neither fixed nor
// variable.
struct LengthRules {
  int32_t file_text;
  int32_t missing_text;
  int32_t below_minimum_item;
  int32_t below_minimum_text;
  int32_t format_text;
};
// The lengths and format given for a file (1 to 32,760; a variable
// minimum not above the length) into its block; false after the message.
bool TakeGivenLayout(UtilityContext* context, UtilityFileBlock* file, uint8_t format, bool given, int32_t length,
                     int32_t minimum, const LengthRules& rules);

// The side of a load or unload that is a record sequential file of
// variable records: no other organization or format may be given, nor a
// record length (`length_text` says why). False after 1115.
bool CheckVariableSequential(UtilityContext* context, int32_t file_text, uint8_t organization, uint8_t format,
                             bool length_given, int32_t length_text);

// The numbers of the three problem messages a command shows: an item not
// correct (three texts), something missing (one text), a step that failed
// (two texts).
struct MessageNumbers {
  int32_t problem;
  int32_t missing;
  int32_t step_failed;
};

class CommandRun {
 public:
  CommandRun() = default;
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // The context, the parsed arguments and the two blocks; false on failure
  // (the parser has shown its message).
  bool start(int32_t count, char** arguments);
  // The input and output names into their blocks; false after 1116 or 1115.
  bool take_file_names(int32_t input_missing_text, int32_t output_missing_text);
  // The same for a command whose missing names have messages of their own
  // (shown without inserts).
  bool take_named_files(int32_t input_missing_message, int32_t output_missing_message);
  // The input name alone into its block, for a command that reads one
  // file; false after `missing_message` (no inserts) or 1115.
  bool take_input_name(int32_t missing_message);
  // The record buffer of the output block's record length, shared by both
  // blocks.
  bool allocate_record_buffer();
  // A zero-filled area given back with the run; null when none is left.
  void* take(uint32_t size);
  // FU0FLENV; false after 1117.
  bool begin_session();
  void end_session();
  // Closes a block that is open; false after its error was shown.
  bool close(UtilityFileBlock* file);
  // Every record of the input written to the output; false after an error
  // was shown. A fixed-format output gets shorter records filled with 0x00.
  bool copy_records();
  void report_count();

  MessageNumbers messages{kMessageProblem, kMessageMissing, kMessageStepFailed};
  UtilityContext* context = nullptr;
  UtilityFileBlock* input = nullptr;
  UtilityFileBlock* output = nullptr;
  uint32_t records = 0;

 private:
  bool session_open_ = false;
  void* buffer_ = nullptr;
  std::vector<void*> areas_;
};

// A command's exported entry: a run started with the argument vector, then
// `command`; -1 when the run could not start.
int32_t RunCommand(int32_t count, char** arguments, int32_t (*command)(CommandRun& run));

}  // namespace filetools
