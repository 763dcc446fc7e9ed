#pragma once
// The failure a step of a room reported, for tests and fuzz entries of a room: a room fails a
// step with a step_failure and knows nothing of the run that reports it.
#include <optional>

#include "common/exit_codes.h"

// The failure `step` reported, or nothing when it returned.
template <typename Step>
std::optional<step_failure> failure_of(Step&& step) {
  try {
    step();
  } catch (const step_failure& failure) {
    return failure;
  }
  return std::nullopt;
}
