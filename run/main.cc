#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  posix_host real;
  return run_program(real, std::vector<std::string>(argv + 1, argv + argc));
}
