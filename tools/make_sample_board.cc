// Writes the sample board into a host directory: one folder per DOS drive (C/RA/CONFIG.RA, ...).
#include <cstdio>
#include <filesystem>

#include "testing/board_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  board_builder board;
  board.board_name("The Sample Board")
      .area(1, "Utilities", 10)
      .area(2, "Games", 10)
      .area(3, "Sysop's Corner", 100)
      .file(1, "PKZ204G.EXE", 1422, "PKZIP 2.04g, the archiver everyone uses.\r\n")
      .file(1, "ARJ241A.EXE", 811, "ARJ 2.41a archiver.\r\n")
      .file(2, "DOOM1_9S.ZIP", 40211, "Doom shareware 1.9\r\n")
      .file(3, "RAKEYS.ZIP", 3, "Registration keys.\r\n");
  board.write_to_directory(argv[1]);
  return 0;
}
