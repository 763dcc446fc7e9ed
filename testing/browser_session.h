#pragma once
// For tests on POSIX hosts: a headless Chromium of its own, driven through the DevTools protocol
// over a pipe, that loads a page at a given screen size and hands back what a script found in it.
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temporary_folder.h"

struct screen_size {
  int width = 1280;
  int height = 900;
  bool phone = false;  // a phone's screen: the page's viewport meta applies, three pixels a point
};

struct page_visit {
  std::string report;                 // what the script returned
  std::string pixels_report;          // what the pixel script returned
  std::vector<std::string> requests;  // every URL the browser asked for, the page's own among them
  int dialogs = 0;                    // alert, confirm or prompt boxes a script opened
};

class browser_session {
 public:
  // Starts Chromium: HITBO_CHROMIUM names it, else "chromium" on the PATH. Throws
  // std::runtime_error, saying why, when it cannot be started or does not answer.
  browser_session();
  ~browser_session();
  browser_session(const browser_session&) = delete;
  browser_session& operator=(const browser_session&) = delete;

  // Loads `file` in a new tab at `size`, waits for its load event, and runs `script` (an
  // expression whose value is a string) in it. With a `pixel_script` (a function that takes the
  // data: URL of a PNG picture and gives a string, or a promise of one), then takes a picture of
  // the whole page as the screen shows it and hands it to that function, in the page. Throws
  // std::runtime_error when the browser fails.
  page_visit visit(const std::filesystem::path& file, const screen_size& size, const std::string& script,
                   const std::string& pixel_script = {});

 private:
  int send(const std::string& method, const std::string& params, const std::string& session = {});
  // The answer to command `id`; throws when it is an error. Events that arrive meanwhile are kept.
  std::string answer(int id);
  // The next message from the browser, within the time left.
  std::string next_message();
  void note_event(const std::string& message);

  temporary_folder profile_;
  int pid_ = -1;
  int to_browser_ = -1, from_browser_ = -1;
  int next_id_ = 1;
  std::string pending_;
  std::vector<std::string> events_;
};

// The text of a JSON string value: what follows `"key":"` in `message`, unescaped; empty when
// the key is not there.
std::string json_string_after(const std::string& message, const std::string& key, std::size_t from = 0);
// A text as a JSON string literal, quotes included.
std::string json_quoted(const std::string& text);
