#pragma once
// Runs the real hitbo binary the way a nightly event does: standard input empty, standard output
// a pipe, the environment given.
#include <map>
#include <string>
#include <vector>

struct binary_result {
  int status = -1;     // the exit status, or -1 when the program did not exit normally
  std::string output;  // everything it wrote to standard output
};

binary_result run_binary(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment);
