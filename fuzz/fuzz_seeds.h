#pragma once
// The seed inputs of each fuzz target, made by the board builder from sound and slightly damaged
// boards, so that the fuzzers start from files a board really holds.
#include <string>
#include <string_view>
#include <vector>

// The seeds of the target of that name ("configuration", "whole_run", ...); none for another name.
std::vector<std::string> fuzz_seeds(std::string_view target);
