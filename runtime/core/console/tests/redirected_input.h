// Standard input taken from a file or a pipe for one test, then put back.
#pragma once

#include <unistd.h>

class RedirectedInput {
 public:
  explicit RedirectedInput(int source) : saved_(dup(0)) {
    dup2(source, 0);
    close(source);
  }
  ~RedirectedInput() {
    dup2(saved_, 0);
    close(saved_);
  }
  RedirectedInput(const RedirectedInput&) = delete;
  RedirectedInput& operator=(const RedirectedInput&) = delete;

 private:
  int saved_;
};
