#pragma once
// A message of either program as its texts give it: what happened, and what the teacher can do
// about it, each laid out on lines of its own (see LayOutMessage).

#include <string>

namespace common {

struct Message {
  std::string fact;
  std::string advice;  // "" where there is nothing to do
};

}  // namespace common
