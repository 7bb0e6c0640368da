#include "outside/destinationscript/destination_script.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace destination_script {
namespace {

struct Script {
  std::mutex lock;
  std::map<std::string, std::deque<std::string>> answers;
  std::string journal;
  std::string journal_copy;
};

Script& script() {
  static Script instance;
  return instance;
}

std::string text_of(const char* at, size_t length) {
  return at == nullptr ? std::string("(null)") : std::string(at, strnlen(at, length));
}

}  // namespace

std::optional<std::string> Answer::text(const char* key) const {
  std::string wanted = std::string(key) + "=";
  size_t at = 0;
  while (at < text_.size()) {
    size_t end = text_.find(' ', at);
    if (end == std::string::npos) end = text_.size();
    if (text_.compare(at, wanted.size(), wanted) == 0) {
      std::string value = text_.substr(at + wanted.size(), end - at - wanted.size());
      std::replace(value.begin(), value.end(), '_', ' ');
      return value;
    }
    at = end + 1;
  }
  return std::nullopt;
}

int64_t Answer::number(const char* key, int64_t otherwise) const {
  auto value = text(key);
  return value ? std::strtoll(value->c_str(), nullptr, 0) : otherwise;
}

Answer next_answer(const char* routine) {
  Script& s = script();
  std::lock_guard<std::mutex> hold(s.lock);
  auto& queue = s.answers[routine];
  if (queue.empty()) return Answer("");
  std::string answer = queue.front();
  queue.pop_front();
  return Answer(answer);
}

void record(const std::string& line) {
  Script& s = script();
  std::lock_guard<std::mutex> hold(s.lock);
  s.journal += line + "\n";
}

namespace {

// The format name the PSCA carries: the long one when the program has one.
std::string format_name_of(const PSCA* psca) {
  const PSCA_AREA3* area3 = psca->area3;
  if (area3->long_format_name != nullptr) return text_of(area3->long_format_name, area3->long_format_name_length);
  return std::string(area3->format_name, 8);
}

// What "show=items" adds to the journal line.
std::string items_of(const PSCA* psca) {
  return " items=" + std::string(psca->status_area->logical_destination, 8) + "|" + format_name_of(psca) + "|" +
         std::string(psca->area3->message_kind, 2) + "|" + std::string(psca->area2->data, 8);
}

// The items an answer gives back: dest= the logical destination, format=
// the format name, kind= the message kind.
void answer_items(PSCA* psca, const Answer& answer) {
  if (auto destination = answer.text("dest")) {
    std::memset(psca->status_area->logical_destination, ' ', 8);
    std::memcpy(psca->status_area->logical_destination, destination->data(), std::min<size_t>(8, destination->size()));
  }
  if (auto format = answer.text("format")) {
    PSCA_AREA3* area3 = psca->area3;
    if (area3->long_format_name != nullptr && format->size() <= psca->extension->format_name_length) {
      std::memcpy(area3->long_format_name, format->c_str(), format->size() + 1);
      area3->long_format_name_length = static_cast<uint32_t>(format->size());
    } else {
      std::memset(area3->format_name, ' ', 8);
      std::memcpy(area3->format_name, format->data(), std::min<size_t>(8, format->size()));
    }
  }
  if (auto kind = answer.text("kind"); kind && kind->size() == 2) std::memcpy(psca->area3->message_kind, kind->data(), 2);
}

}  // namespace

int32_t act_on_psca(const char* routine, PSCA* psca) {
  std::string operation(psca->operation, 4);
  std::string what;
  if (operation == "OPEN") {
    what = text_of(psca->extension->resolved_name, psca->extension->resolved_name_length);
  } else if (operation == "WRIT" && psca->record != nullptr) {
    what = std::string(static_cast<const char*>(psca->record), psca->record_length);
  }
  Answer answer = next_answer(routine);
  std::string destination = psca->status_area != nullptr ? text_of(psca->status_area->logical_destination, 8) : "";
  std::string line = std::string(routine) + " " + operation + " " + what + " " + destination;
  if (answer.text("show") == "items") line += items_of(psca);
  std::replace(line.begin(), line.end(), '\0', '.');
  record(line);
  PSCA_STATUS_AREA* status = psca->status_area;
  if (auto detail = answer.text("detail")) std::memcpy(status->detail_code, detail->data(), std::min<size_t>(4, detail->size()));
  if (auto code = answer.text("status")) std::memcpy(status->status, code->data(), std::min<size_t>(2, code->size()));
  if (auto item = answer.text("item5"); item && !item->empty()) status->item_5 = (*item)[0];
  if (auto error = answer.number("err", -1); error >= 0) psca->error_code = static_cast<uint8_t>(error);
  answer_items(psca, answer);
  if (auto data = answer.text("data"); data && operation == "READ") {
    size_t length = std::min<size_t>(data->size(), psca->maximum_record_length);
    std::memcpy(psca->record, data->data(), length);
    psca->record_length = static_cast<uint32_t>(answer.number("len", static_cast<int64_t>(data->size())));
  }
  if (auto other = answer.number("cell2", 0); other != 0 && psca->resume != nullptr) {
    *static_cast<void**>(psca->resume->cell_2) = reinterpret_cast<void*>(static_cast<intptr_t>(other));
  }
  return static_cast<int32_t>(answer.number("rc", 0));
}

}  // namespace destination_script

void standin_reset(void) {
  auto& s = destination_script::script();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers.clear();
  s.journal.clear();
}

void standin_script(const char* routine, const char* answer) {
  auto& s = destination_script::script();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers[routine].push_back(answer);
}

const char* standin_journal(void) {
  auto& s = destination_script::script();
  std::lock_guard<std::mutex> hold(s.lock);
  s.journal_copy = s.journal;
  return s.journal_copy.c_str();
}
