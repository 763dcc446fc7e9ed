#include "common/settings.h"

#ifndef HITBO_BUILD_TAG
#define HITBO_BUILD_TAG "POSIX"
#endif

namespace {
// __DATE__ reads "Sep  2 1994"; the help screen writes the day with a leading zero.
constexpr std::array<char, 11> zero_padded(const char* date) {
  std::array<char, 11> padded{};
  for (int i = 0; i < 11; ++i) padded[i] = date[i];
  if (padded[4] == ' ') padded[4] = '0';
  return padded;
}
constexpr std::array<char, 11> compiled_on = zero_padded(__DATE__);

#if defined(__clang__)
constexpr std::string_view toolchain = "Clang " __clang_version__;
#elif defined(__GNUC__)
constexpr std::string_view toolchain = "GNU C++ " __VERSION__;
#else
constexpr std::string_view toolchain = "C++";
#endif
}  // namespace

const std::string_view build_tag = HITBO_BUILD_TAG;
const std::string_view build_date(compiled_on.data(), compiled_on.size());
const std::string_view build_toolchain = toolchain;

const std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void complete_directory(std::string& directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
}
