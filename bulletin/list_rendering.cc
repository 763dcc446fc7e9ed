#include "bulletin/list_rendering.h"

#include <algorithm>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_layout.h"

list_renderer::list_renderer(std::size_t most) {
  const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(most, 1));
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(&list_renderer::work, this);
}

list_renderer::~list_renderer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  waiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::vector<std::future<std::string>> list_renderer::render(std::shared_ptr<const bulletin_list> list,
                                                            std::vector<bulletin_kind> kinds) {
  auto files = std::make_shared<std::vector<std::promise<std::string>>>(kinds.size());
  std::vector<std::future<std::string>> bytes;
  for (std::promise<std::string>& file : *files) bytes.push_back(file.get_future());
  std::packaged_task<void()> task([list = std::move(list), kinds = std::move(kinds), files] {
    std::size_t made = 0;
    try {
      const row_cells cells = row_cells_of(*list);
      for (; made < kinds.size(); ++made) (*files)[made].set_value(bulletin_bytes(*list, kinds[made], cells));
    } catch (...) {
      for (; made < kinds.size(); ++made) (*files)[made].set_exception(std::current_exception());
    }
  });
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  waiting_.notify_one();
  return bytes;
}

void list_renderer::work() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock lock(mutex_);
      waiting_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}
