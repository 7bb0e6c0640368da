#include "forms/platform/files/url_library.h"

namespace printplatform::files {

CallParameters::CallParameters(ExZqTbl* context, bool use_parameters) {
  VuxPara* own = context->vux_para;
  if (own == nullptr) return;
  if (use_parameters) {
    block_ = own;
    return;
  }
  saved_ = *own;
  *own = VuxPara{};
  own_ = own;
  block_ = own;
}

CallParameters::~CallParameters() {
  if (own_ == nullptr) return;
  VuxPara restored = saved_;
  restored.library_state = own_->library_state;
  restored.status = own_->status;
  *own_ = restored;
}

}  // namespace printplatform::files
