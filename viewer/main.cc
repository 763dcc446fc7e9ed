#include <cstdio>

#include "platform/native_host.h"
#include "viewer/hitbo_view.h"

int main(int argc, char** argv) {
  native_host real;
  const view_outcome outcome = view_program(real, program_arguments(argc, argv));
  std::fputs(outcome.message.c_str(), stderr);
  return outcome.status;
}
