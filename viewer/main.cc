#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "viewer/hitbo_view.h"

int main(int argc, char** argv) {
  posix_host real;
  const view_outcome outcome = view_program(real, std::vector<std::string>(argv + 1, argv + argc));
  std::fputs(outcome.message.c_str(), stderr);
  return outcome.status;
}
