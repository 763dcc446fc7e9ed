// For tests: another program holding a file as a live board does, until the test lets it go.
//   hitbo-test-holder lock PATH READY RELEASE     holds the lock on PATH as a run of hitbo does
//   hitbo-test-holder killed PATH READY RELEASE   the same, then is killed, holding it
//   hitbo-test-holder open PATH READY RELEASE     holds PATH open as a DOS emulator's node does
//                                                 (a C runtime open: others may read and write)
// READY is created once the file is held; the holder lets go once RELEASE exists (at the latest
// after a minute). PATH is a path as the program takes it; READY and RELEASE are host paths.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/native_host.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string mode = argv[1];
  native_files files;
  lock_attempt lock;
  std::FILE* open_file = nullptr;
  if (mode == "lock" || mode == "killed") {
    lock = files.lock_file(argv[2]);
    if (lock.result != lock_attempt::outcome::held) return 3;
  } else if (mode == "open") {
    open_file = std::fopen(argv[2], "rb");
    if (!open_file) return 3;
  } else {
    return 2;
  }
  std::ofstream(argv[3]) << "held\n";
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(argv[4]) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (mode == "killed") kill_this_process();
  if (open_file) std::fclose(open_file);
  return 0;
}
