#pragma once
// The command line: one switch per argument.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct run_context;

// Sets run.options from the arguments in order; ends the run with the help screen (code 7) at the
// first argument that matches no switch, or with code 17 at the first whose value cannot be used,
// without looking at those after it. Reads the pattern files EXCLUDE=@ names.
void parse_switches(run_context& run, const std::vector<std::string>& arguments);

// Fails the step with code 17: "The switch <argument> cannot be used: <reason>.", the argument as
// given with '?' for what the console cannot show.
[[noreturn]] void refuse_switch(std::string_view argument, std::string_view reason);

// The number at the start of a value: white space, an optional sign, decimal digits, gathered in
// 32 bits (0 without digits).
std::int32_t number_of(std::string_view value);
// The low 16 bits of a number, taken as signed.
std::int16_t low_16_bits(std::int32_t number);
