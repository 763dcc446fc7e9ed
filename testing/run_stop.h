#pragma once
// The exit code a step ended the run with, or nothing when it returned.
#include <optional>

#include "run/fatal_exit.h"

template <typename Step>
std::optional<exit_code> stop_code(Step&& step) {
  try {
    step();
  } catch (const run_stopped& stop) {
    return stop.code;
  }
  return std::nullopt;
}
