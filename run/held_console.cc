#include "run/held_console.h"

#include <iterator>

void held_console::cut_back(std::size_t mark) {
  if (mark < kept_.size()) kept_.resize(mark);
}

void held_console::insert_at(std::size_t mark, const std::function<void()>& write) {
  if (mark > kept_.size()) mark = kept_.size();
  std::vector<kept_output> after(std::make_move_iterator(kept_.begin() + static_cast<std::ptrdiff_t>(mark)),
                                 std::make_move_iterator(kept_.end()));
  kept_.resize(mark);
  const bool was_held = held_;
  held_ = true;
  write();
  held_ = was_held;
  kept_.insert(kept_.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
}

void held_console::release(bool go_on) {
  for (const kept_output& output : kept_) {
    switch (output.what) {
      case kind::clear_window: shown_.clear_window(); break;
      case kind::color: shown_.set_color(output.value); break;
      case kind::text: shown_.write(output.text); break;
      case kind::clear_row: shown_.clear_to_end_of_row(); break;
      case kind::direct_video: shown_.set_direct_video(output.value != 0); break;
      case kind::standard_output: shown_.write_standard_output(output.text); break;
    }
  }
  kept_.clear();
  held_ = go_on;
}

void held_console::keep(kind what, int value, std::string_view text) {
  kept_.push_back({what, value, std::string(text)});
}

void held_console::clear_window() {
  if (held_) return keep(kind::clear_window, 0);
  shown_.clear_window();
}

void held_console::set_color(int color) {
  if (held_) return keep(kind::color, color);
  shown_.set_color(color);
}

void held_console::write(std::string_view text) {
  if (held_) return keep(kind::text, 0, text);
  shown_.write(text);
}

void held_console::clear_to_end_of_row() {
  if (held_) return keep(kind::clear_row, 0);
  shown_.clear_to_end_of_row();
}

void held_console::set_direct_video(bool direct) {
  if (held_) return keep(kind::direct_video, direct ? 1 : 0);
  shown_.set_direct_video(direct);
}

void held_console::write_standard_output(std::string_view bytes) {
  if (held_) return keep(kind::standard_output, 0, bytes);
  shown_.write_standard_output(bytes);
}
