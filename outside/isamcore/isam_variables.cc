#include "outside/isamcore/isam_variables.h"

#include <cstring>

namespace isamcore {

namespace {

// The variables may lie at any byte offset of the caller's areas.
int32_t load(const int32_t* variable) {
  int32_t value = 0;
  if (variable != nullptr) std::memcpy(&value, variable, sizeof value);
  return value;
}

void store(int32_t* variable, int32_t value) {
  if (variable != nullptr) std::memcpy(variable, &value, sizeof value);
}

}  // namespace

IsamNumbers IsamVariables::numbers() const { return {load(record_number), load(record_length)}; }

int32_t IsamVariables::finish(const IsamOutcome& outcome) const {
  store(error, outcome.error);
  if (status != nullptr) *status = outcome.status;
  return outcome.failed() ? -1 : 0;
}

int32_t IsamVariables::finish(const IsamOutcome& outcome, const IsamNumbers& numbers, int32_t success) const {
  if (!outcome.failed()) {
    store(record_number, numbers.record_number);
    store(record_length, numbers.record_length);
  }
  return finish(outcome) == 0 ? success : -1;
}

}  // namespace isamcore
