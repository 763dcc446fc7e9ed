// The real program, started as a nightly event starts it.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/board_builder.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"

TEST(Binary, WithoutRaItSaysSoInPlainText) {
  const binary_result result = run_binary(HITBO_BINARY, {}, {{"LANG", "C.UTF-8"}});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(std::string::npos, result.output.find('\x1b'));  // no escape sequences into a pipe
  EXPECT_NE(std::string::npos, result.output.find("DOS 0.00 detected.\n"));
  EXPECT_NE(std::string::npos,
            result.output.find("\a\xe2\x96\xa0 You must set the RA environment variable before you run this program.\n"));
}

TEST(Binary, HelpScreenNeverWaitsWithoutAKeyboard) {
  const binary_result result = run_binary(HITBO_BINARY, {"/?"}, {{"LANG", "C.UTF-8"}});
  EXPECT_EQ(7, result.status);
  EXPECT_NE(std::string::npos, result.output.find("\xe2\x96\xa0 Valid switches are:\n"));
  EXPECT_NE(std::string::npos, result.output.find("  LOG              Outputs to HITBO.LOG in your system directory.\n"));
  EXPECT_EQ(std::string::npos, result.output.find("- More -"));
  EXPECT_EQ(std::string::npos, result.output.find('\a'));
}

TEST(Binary, RunsABoardOnTheHostDisk) {
  temporary_folder folder;
  board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.\r\n").write_to_directory(folder.path);
  const binary_result result = run_binary(
      HITBO_BINARY, {"NOENTER"}, {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", (folder.path / "C").string()}, {"LANG", "C.UTF-8"}});
  EXPECT_EQ(0, result.status) << result.output;
  EXPECT_NE(std::string::npos, result.output.find("\xe2\x96\xa0 Creating AVATAR file: C:\\RA\\TXT\\HITBO.AVT, done.\n"))
      << result.output;
}
