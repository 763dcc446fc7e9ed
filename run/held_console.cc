/*
 * Output calls go straight to the wrapped console or, while held, are appended as records to the
 * list `into_` points at: `kept_`, or the slot being filled. Releasing replays the records in
 * order. Marks count from the first output ever kept, so `released_` is subtracted to index
 * `kept_`.
 */
#include "run/held_console.h"

#include <algorithm>

void held_console::cut_back(std::size_t mark) {
  // Outputs already passed on cannot be taken back, so a mark before `released_` changes nothing.
  if (mark >= released_ && mark - released_ < kept_.size()) kept_.resize(mark - released_);
}

std::size_t held_console::slot() {
  const std::size_t at = mark();
  kept_.push_back({kind::slot, 0, {}, {}});
  return at;
}

void held_console::fill_slot(std::size_t at, const std::function<void()>& write) {
  if (at < released_ || at - released_ >= kept_.size()) return;
  const bool was_held = held_;
  held_ = true;
  // This points into an element of `kept_`, so `write` must not call slot(), cut_back() or a
  // release, which could move or destroy that element.
  into_ = &kept_[at - released_].filled;
  write();
  into_ = &kept_;
  held_ = was_held;
}

void held_console::show(const kept_output& output) {
  switch (output.what) {
    case kind::clear_window: shown_.clear_window(); break;
    case kind::color: shown_.set_color(output.value); break;
    case kind::text: shown_.write(output.text); break;
    case kind::clear_row: shown_.clear_to_end_of_row(); break;
    case kind::direct_video: shown_.set_direct_video(output.value != 0); break;
    case kind::standard_output: shown_.write_standard_output(output.text); break;
    case kind::slot:
      for (const kept_output& inner : output.filled) show(inner);
      break;
  }
}

void held_console::release_to(std::size_t mark) {
  const std::size_t count = std::min(mark > released_ ? mark - released_ : 0, kept_.size());
  for (std::size_t i = 0; i < count; ++i) show(kept_[i]);
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count));
  // Keeps later marks true: with 3 released and 5 kept, release_to(6) shows 3 and leaves 6 and 2,
  // so mark() is still 8.
  released_ += count;
}

void held_console::release(bool go_on) {
  release_to(mark());
  held_ = go_on;
}

void held_console::keep(kind what, int value, std::string_view text) {
  into_->push_back({what, value, std::string(text), {}});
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
