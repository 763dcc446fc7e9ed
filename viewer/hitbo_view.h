#pragma once
// hitbo-view: shows a bulletin as a caller's terminal shows it, or writes it as a web page.
#include <string>
#include <vector>

#include "platform/host.h"

// How a view ended: the exit status (0 shown, 1 a stream that cannot be interpreted, 2 a wrong
// command line or a file that cannot be read) and a message for the standard error stream, which
// may be empty.
struct view_outcome {
  int status = 0;
  std::string message;
};

// The whole program on a host. The screen goes to standard output; when the bulletin asks for
// Enter and someone sits at the terminal, it waits for a key after showing the screen.
view_outcome view_program(host machine, const std::vector<std::string>& arguments);
