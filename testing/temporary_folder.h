#pragma once
// A folder of the test's own under the system's temporary directory, removed with all it holds.
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

class temporary_folder {
 public:
  temporary_folder() {
    // The clock too: a random_device need not be random on every host.
    std::random_device seed;
    std::mt19937_64 numbers((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
      const std::filesystem::path candidate = base / ("hitbo-test-" + std::to_string(numbers()));
      // create_directory reports false where the name is taken: never another test's folder.
      if (std::filesystem::create_directory(candidate)) path = candidate;
    }
    if (path.empty()) throw std::runtime_error("no temporary folder");
  }
  ~temporary_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  temporary_folder(const temporary_folder&) = delete;
  temporary_folder& operator=(const temporary_folder&) = delete;
  std::filesystem::path path;
};
