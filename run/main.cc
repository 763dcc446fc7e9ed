#include "platform/native_host.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  native_host real;
  return run_program(real, program_arguments(argc, argv));
}
