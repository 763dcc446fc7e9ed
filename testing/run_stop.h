#pragma once
// The exit code a step ended with, or nothing when it returned: a step of a room fails with a
// step_failure, a step of the run ends it, reported, with run_stopped.
#include <optional>

#include "common/exit_codes.h"
#include "run/fatal_exit.h"

template <typename Step>
std::optional<exit_code> stop_code(Step&& step) {
  try {
    step();
  } catch (const step_failure& failure) {
    return failure.code;
  } catch (const run_stopped& stop) {
    return stop.code;
  }
  return std::nullopt;
}

// The failure a step of a room reported, or nothing when it returned.
template <typename Step>
std::optional<step_failure> failure_of(Step&& step) {
  try {
    step();
  } catch (const step_failure& failure) {
    return failure;
  }
  return std::nullopt;
}
