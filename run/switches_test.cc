#include "run/switches.h"

#include <gtest/gtest.h>

#include "platform/fake_host.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"

namespace {

// The options after parsing, or the exit code the parsing ended with.
struct parsed {
  run_options options;
  int stopped = 0;
};

parsed parse(const std::vector<std::string>& arguments) {
  fake_host fake;
  auto run = std::make_unique<run_context>(fake);
  parsed result;
  try {
    parse_switches(*run, arguments);
  } catch (const run_stopped& stop) {
    result.stopped = static_cast<int>(stop.code);
  }
  result.options = run->options;
  return result;
}

}  // namespace

TEST(NumberOf, LikeTheCRuntimeIn32Bits) {
  struct row { const char* value; std::int32_t number; std::int16_t low; };
  const row rows[] = {
      {"25", 25, 25},         {"25x", 25, 25},         {"", 0, 0},
      {"abc", 0, 0},          {" \t\n\v\f\r+7", 7, 7}, {"-1", -1, -1},
      {"65535", 65535, -1},   {"32768", 32768, -32768}, {"100000", 100000, -31072},
      {"4294967297", 1, 1},   {"- 5", 0, 0},           {"+-5", 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(r.number, number_of(r.value));
    EXPECT_EQ(r.low, low_16_bits(number_of(r.value)));
  }
}

TEST(Switches, ValuesCaseAndOrder) {
  struct row {
    std::vector<std::string> arguments;
    std::function<bool(const run_options&)> holds;
    const char* what;
  };
  const row rows[] = {
      {{"Max=25"}, [](const run_options& o) { return o.max_downloads == 25; }, "Max=25"},
      {{"mAx=25x"}, [](const run_options& o) { return o.max_downloads == 25; }, "mAx=25x"},
      {{"MAX=0"}, [](const run_options& o) { return o.max_downloads == 1; }, "MAX=0 is brought to 1"},
      {{"MAX=41"}, [](const run_options& o) { return o.max_downloads == 40; }, "MAX=41 is brought to 40"},
      {{"MAX=65537"}, [](const run_options& o) { return o.max_downloads == 1; }, "MAX=65537 is 1 in 16 bits"},
      {{"COLOR=0"}, [](const run_options& o) { return o.color_template == 1; }, "COLOR=0"},
      {{"COLOR=4"}, [](const run_options& o) { return o.color_template == 1; }, "COLOR=4"},
      {{"COLOR=two"}, [](const run_options& o) { return o.color_template == 1; }, "COLOR=two"},
      {{"color=3"}, [](const run_options& o) { return o.color_template == 3; }, "color=3"},
      {{"COLOR=65538"}, [](const run_options& o) { return o.color_template == 2; }, "COLOR= low 16 bits"},
      {{"SEC=100000"}, [](const run_options& o) { return o.list_security == 100000; }, "SEC= keeps 32 bits"},
      {{"SEC=-1"}, [](const run_options& o) { return o.list_security == -1; }, "SEC=-1"},
      {{"out=d:\\bbs\\text\xe4"},
       [](const run_options& o) { return o.out_given && o.out_path == "D:\\BBS\\TEXT\xe4"; }, "OUT= folds a-z"},
      {{"lang=d:\\ra\\german.ral"},
       [](const run_options& o) { return o.language_file == "d:\\ra\\german.ral"; }, "LANG= as given"},
      {{"TRIM=0"}, [](const run_options& o) { return o.trim_requested && o.trim_days == 0; }, "TRIM=0"},
      {{"TRIM=abc"}, [](const run_options& o) { return o.trim_requested && o.trim_days == 0; }, "TRIM=abc"},
      {{"trim=-3"}, [](const run_options& o) { return o.trim_days == -3; }, "trim=-3"},
      {{"MAX=5", "MAX=7"}, [](const run_options& o) { return o.max_downloads == 7; }, "the last value wins"},
      {{"noenter", "NoAscii", "NOANSI", "noavt", "NOFULLDESC", "nomore", "Log"},
       [](const run_options& o) {
         return !o.enter_prompt && o.no_ascii && o.no_ansi && o.no_avatar && !o.full_descriptions && o.no_more &&
                o.log_enabled;
       },
       "every word switch"},
      {{}, [](const run_options& o) {
         return o.max_downloads == 40 && o.list_security == 65535 && o.color_template == 1 && o.full_descriptions &&
                o.enter_prompt && !o.log_enabled && !o.trim_requested;
       }, "defaults"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const parsed result = parse(r.arguments);
    EXPECT_EQ(0, result.stopped);
    EXPECT_TRUE(r.holds(result.options));
  }
}

TEST(Switches, FirstUnknownArgumentShowsTheHelpScreen) {
  const std::vector<std::vector<std::string>> cases = {
      {"MAX"}, {"MAXIMUM=25"}, {"MAX", "=25"}, {"NOENTER1"}, {"LOGFILE"}, {"/?"}, {"LOG", "bogus", "MAX=3"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    const parsed result = parse(arguments);
    EXPECT_EQ(7, result.stopped);
  }
  // The arguments after the unknown one are not looked at.
  EXPECT_EQ(40, parse({"LOG", "bogus", "MAX=3"}).options.max_downloads);
  EXPECT_TRUE(parse({"LOG", "bogus", "MAX=3"}).options.log_enabled);
}
