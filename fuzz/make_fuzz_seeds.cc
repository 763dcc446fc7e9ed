// Writes the seed corpus of one fuzz target into a directory: seed-1, seed-2, ...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TARGET DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> seeds = fuzz_seeds(argv[1]);
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no fuzz target named %s\n", argv[0], argv[1]);
    return 2;
  }
  const std::filesystem::path directory = argv[2];
  std::filesystem::create_directories(directory);
  int number = 0;
  for (const std::string& seed : seeds) {
    std::ofstream out(directory / ("seed-" + std::to_string(++number)), std::ios::binary | std::ios::trunc);
    out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[2]);
      return 1;
    }
  }
  return 0;
}
