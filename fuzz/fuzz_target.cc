// One libFuzzer target: the build names its entry in HITBO_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz_target* const target = find_fuzz_target(HITBO_FUZZ_TARGET);
  if (!target) {
    std::fprintf(stderr, "no fuzz entry named %s\n", HITBO_FUZZ_TARGET);
    std::abort();
  }
  // A broken promise escapes as an exception, which ends the process: libFuzzer keeps the input.
  target->entry({reinterpret_cast<const char*>(data), size});
  return 0;
}
