#pragma once
// Runs a real binary of the build the way a nightly event does: standard input empty, standard
// output a pipe, the environment given.
#include "platform/child_process.h"

using binary_result = child_result;

inline binary_result run_binary(const std::string& binary, const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment) {
  return run_child_process(binary, arguments, environment);
}
