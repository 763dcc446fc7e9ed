// Writes the sample board from its description into a host directory laid out as DOS drives:
// C/RA/CONFIG.RA, C/RA/ENGLISH.RAL, C/RA/FILES.RA, C/RA/FILES/HDR, C/RA/FILES/TXT and C/RA/TXT,
// the board's text directory, where the bulletins go. CONFIG.RA names them as C:\RA\..., so a
// run reaches them with RA=C:\RA and HITBO_DRIVE_C pointing at the C folder.
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/sample_board.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION DIRECTORY\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const sample_reading reading = read_sample_board(description);
  if (!reading.error.empty()) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], reading.error_line, reading.error.c_str());
    return 1;
  }
  try {
    // The dates count back from the day the board is written, so that NEW= and ACTIVE= have
    // files to show whenever it is tried.
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    const calendar_date today{static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
                              static_cast<std::uint16_t>(local.tm_mday)};
    sample_board_builder(reading.board, today).write_to_directory(argv[2]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
    return 1;
  }
  return 0;
}
