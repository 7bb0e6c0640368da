// The tail group of a bodies form read from binary records: it takes the
// lines below the last body, from the line after it to the form's last
// line, once both the body group and the tail group are known (in either
// order). The constants keep the tail's first line and line count.
#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {

void BinaryFill::place_tail() {
  if (body_group_ == nullptr || tail_group_ == nullptr) return;
  PMedConst* c = t_->constants;
  const int64_t start = int64_t{c->body_top} + int64_t{c->bodies} * c->body_height;
  const int64_t lines = start <= c->lines ? c->lines - start + 1 : 0;
  c->tail_top = static_cast<int32_t>(start > c->lines + 1 ? c->lines + 1 : start);
  c->tail_lines = static_cast<int32_t>(lines);
  tail_group_->start = c->tail_top;
  tail_group_->height = c->tail_lines;
}

}  // namespace formengine::form_model
