#pragma once
// The exit code a step ended with, or nothing when it returned: a step of a room fails with a
// step_failure, a step of the run ends it, reported, with run_stopped.
#include <optional>

#include "common/exit_codes.h"
#include "run/fatal_exit.h"
#include "testing/failure_of.h"

template <typename Step>
std::optional<exit_code> stop_code(Step&& step) {
  try {
    if (const std::optional<step_failure> failure = failure_of(step)) return failure->code;
  } catch (const run_stopped& stop) {
    return stop.code;
  }
  return std::nullopt;
}
