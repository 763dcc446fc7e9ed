#include "run/switches.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "ranking/rank_table.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"

namespace {

bool starts_folded(std::string_view argument, std::string_view prefix) {
  return argument.size() >= prefix.size() && equal_folded(argument.substr(0, prefix.size()), prefix);
}

// Applies one argument; false when it matches no switch.
bool apply_switch(run_options& options, std::string_view argument) {
  const auto value_after = [&](std::string_view prefix) { return argument.substr(prefix.size()); };
  if (starts_folded(argument, "out=")) {
    options.out_path = fold_case(value_after("out="));
    options.out_given = true;
  } else if (starts_folded(argument, "max=")) {
    // The table has room for rank_capacity entries and needs at least one.
    const std::int16_t wanted = low_16_bits(number_of(value_after("max=")));
    options.max_downloads = std::clamp<std::int16_t>(wanted, 1, rank_capacity);
  } else if (starts_folded(argument, "sec=")) {
    options.list_security = number_of(value_after("sec="));
  } else if (starts_folded(argument, "lang=")) {
    options.language_file = std::string(value_after("lang="));
  } else if (starts_folded(argument, "color=")) {
    const std::int16_t chosen = low_16_bits(number_of(value_after("color=")));
    options.color_template = (chosen < 1 || chosen > 3) ? 1 : chosen;
  } else if (equal_folded(argument, "noenter")) {
    options.enter_prompt = false;
  } else if (equal_folded(argument, "noascii")) {
    options.no_ascii = true;
  } else if (equal_folded(argument, "noansi")) {
    options.no_ansi = true;
  } else if (equal_folded(argument, "noavt")) {
    options.no_avatar = true;
  } else if (equal_folded(argument, "nofulldesc")) {
    options.full_descriptions = false;
  } else if (equal_folded(argument, "nomore")) {
    options.no_more = true;
  } else if (equal_folded(argument, "log")) {
    options.log_enabled = true;
  } else if (starts_folded(argument, "trim=")) {
    options.trim_requested = true;
    options.trim_days = low_16_bits(number_of(value_after("trim=")));
  } else if (equal_folded(argument, "areas")) {
    options.area_lists = true;
  } else if (equal_folded(argument, "uploaders")) {
    options.uploader_list = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::int32_t number_of(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || (value[at] >= '\t' && value[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
  std::uint32_t number = 0;  // wraps as a 32-bit register does
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
    number = number * 10u + static_cast<std::uint32_t>(value[at] - '0');
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

std::int16_t low_16_bits(std::int32_t number) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFFu));
}

void parse_switches(run_context& run, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (!apply_switch(run.options, argument)) fatal_exit(run, exit_code::help);
  }
}
