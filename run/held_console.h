#pragma once
// A console that passes everything on to the one it wraps, or, while held, keeps what is written
// in order and passes it on when released: what the console shows stays the same, only later.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

class held_console final : public host_console {
 public:
  explicit held_console(host_console& shown) : shown_(shown) {}

  // From here on, output is kept until released.
  void hold() { held_ = true; }
  bool holding() const { return held_; }
  // Where the output stands now, counted from the first kept: for cut_back and release_to.
  std::size_t mark() const { return released_ + kept_.size(); }
  // Drops what was kept after `mark`.
  void cut_back(std::size_t mark);
  // A place in the kept output that fill_slot may fill later; shows nothing while empty.
  std::size_t slot();
  // What `write` shows goes into the slot at `at`.
  void fill_slot(std::size_t at, const std::function<void()>& write);
  // Passes on what was kept before `mark` and keeps holding the rest.
  void release_to(std::size_t mark);
  // Passes on everything kept; with `go_on`, keeps holding what follows.
  void release(bool go_on);

  void clear_window() override;
  int rows() override { return shown_.rows(); }
  void set_color(int color) override;
  void write(std::string_view text) override;
  void clear_to_end_of_row() override;
  bool key_waiting() override { return shown_.key_waiting(); }
  int read_key() override { return shown_.read_key(); }
  bool can_wait_for_key() override { return shown_.can_wait_for_key(); }
  void set_direct_video(bool direct) override;
  void write_standard_output(std::string_view bytes) override;
  bool standard_output_is_terminal() override { return shown_.standard_output_is_terminal(); }

 private:
  enum class kind { clear_window, color, text, clear_row, direct_video, standard_output, slot };
  struct kept_output {
    kind what;
    int value = 0;
    std::string text;
    std::vector<kept_output> filled;  // a slot's output
  };
  void keep(kind what, int value, std::string_view text = {});
  void show(const kept_output& output);

  host_console& shown_;
  bool held_ = false;
  std::vector<kept_output> kept_;
  std::vector<kept_output>* into_ = &kept_;  // where output is kept: kept_, or a slot being filled
  std::size_t released_ = 0;                 // outputs passed on from the front of kept_
};
