#include "common/exit_actions.h"

#include <iterator>

namespace common {

namespace {

// A fixed array, never freed: a way out may come after the program's static objects are gone.
ExitAction actions[4];
int actionCount = 0;

}  // namespace

bool AddExitAction(ExitAction action) {
  for (int index = 0; index < actionCount; ++index)
    if (actions[index] == action) return true;
  if (actionCount == static_cast<int>(std::size(actions))) return false;
  actions[actionCount++] = action;
  return true;
}

void RunExitActions() {
  for (int index = 0; index < actionCount; ++index) actions[index]();
}

}  // namespace common
