// The Windows build on a real console: hitbo.exe under wine in a pseudo-terminal, where wine shows
// the console's text attributes as colour codes and its text as UTF-8. Run with the cross-host
// comparison, from the Linux side (see cross_host_test.cc for the variables that name the build).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct terminal_run {
  int status = -1;
  std::string shown;
  bool key_sent = false;
};

// Runs the Windows hitbo with `arguments` on a terminal of `rows` rows; presses a key when the
// program asks for one.
terminal_run run_on_terminal(const std::vector<std::string>& arguments, unsigned short rows) {
  const char* hitbo = std::getenv("HITBO_WINDOWS_HITBO");
  const char* wine = std::getenv("HITBO_WINE");
  const char* prefix = std::getenv("HITBO_WINE_PREFIX");
  terminal_run run;
  if (!hitbo || !wine || !prefix) return run;
  std::vector<std::string> words = {wine, prefix, hitbo};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string home = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/");
  const std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "");
  // wine writes the console's Unicode text in the terminal's locale.
  std::vector<std::string> settings = {home, path, "TERM=xterm", "LANG=C.UTF-8"};
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = rows;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 200) <= 0) continue;
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // the program and everything holding the terminal have ended
    run.shown.append(buffer, static_cast<std::size_t>(got));
    if (!run.key_sent && run.shown.find("- More -") != std::string::npos) {
      run.key_sent = ::write(terminal, "x", 1) == 1;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace

TEST(WindowsTerminal, ConsoleShowsColoursAndGlyphsAndWaitsForAKeyOnAShortScreen) {
  ASSERT_TRUE(std::getenv("HITBO_WINDOWS_HITBO")) << "HITBO_WINDOWS_HITBO names the Windows build";
  // 25 rows: the help screen pauses at "- More -" and the key the terminal sends ends the wait.
  const terminal_run short_screen = run_on_terminal({"/?"}, 25);
  EXPECT_EQ(7, short_screen.status) << short_screen.shown;
  EXPECT_TRUE(short_screen.key_sent) << short_screen.shown;
  // The console's attributes, bright white (15) and bright cyan (11), as wine's terminal codes.
  EXPECT_NE(std::string::npos, short_screen.shown.find("\x1b[97m")) << short_screen.shown;
  EXPECT_NE(std::string::npos, short_screen.shown.find("\x1b[96m")) << short_screen.shown;
  // Code page 437's 0xFE as its Unicode glyph, through WriteConsoleW.
  EXPECT_NE(std::string::npos, short_screen.shown.find("\xe2\x96\xa0")) << short_screen.shown;
  EXPECT_NE(std::string::npos, short_screen.shown.find("Valid switches are:")) << short_screen.shown;

  // 50 rows: the whole screen fits, so nothing waits.
  const terminal_run tall_screen = run_on_terminal({"/?"}, 50);
  EXPECT_EQ(7, tall_screen.status) << tall_screen.shown;
  EXPECT_FALSE(tall_screen.key_sent) << tall_screen.shown;
  EXPECT_NE(std::string::npos, tall_screen.shown.find("Valid switches are:")) << tall_screen.shown;
}
