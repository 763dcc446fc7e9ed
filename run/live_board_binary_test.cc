// A live board with real processes: runs started together on one board, a run while another
// holds the board, a holder killed while it holds the lock, and a node holding a bulletin open.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testing/host_tree.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"
#include "testing/without_clock.h"

namespace {

namespace fs = std::filesystem;

// The sample board, in a folder that stands for drive C:.
struct sample_board {
  temporary_folder folder;
  const fs::path c = folder.path / "C";
  const fs::path text = c / "RA" / "TXT";
  sample_board() {
    EXPECT_EQ(0, run_binary(HITBO_SAMPLE_TOOL, {HITBO_SAMPLE_DESCRIPTION, folder.path.string()}, {}).status);
  }
  std::map<std::string, std::string> environment() const {
    return {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", c.string()}, {"LANG", "C.UTF-8"}};
  }
  binary_result run(const std::vector<std::string>& arguments) const {
    return run_binary(HITBO_BINARY, arguments, environment());
  }
};

// Another program holding a file of the board (hitbo-test-holder) until it is let go.
class holder {
 public:
  holder(const sample_board& board, const std::string& mode, const std::string& path)
      : ready_(board.folder.path / ("ready-" + mode)), release_(board.folder.path / ("release-" + mode)) {
    done_ = std::async(std::launch::async, [=, environment = board.environment(), ready = ready_.string(),
                                            release = release_.string()] {
      return run_binary(HITBO_HOLDER, {mode, path, ready, release}, environment);
    });
    // However busy the machine, the holder has the file before the test goes on, or has failed.
    while (!fs::exists(ready_) && done_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    }
  }
  ~holder() {
    if (done_.valid()) let_go();
  }
  bool holding() const { return fs::exists(ready_); }
  // Lets it go and waits for it to end: its exit status.
  int let_go() {
    std::ofstream(release_) << "go\n";
    return done_.get().status;
  }

 private:
  fs::path ready_, release_;
  std::future<binary_result> done_;
};

// A log's blocks, each from its header line on.
std::vector<std::string> blocks_of(const std::string& log) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t next = log.find("\n----------", at);
    next = next == std::string::npos ? log.size() : next + 1;
    blocks.push_back(log.substr(at, next - at));
    at = next;
  }
  return blocks;
}

}  // namespace

TEST(LiveBoardBinary, RunsStartedTogetherEachWriteWhatALoneRunWrites) {
  sample_board board;
  const std::vector<std::string> arguments = {"LOG", "SEC=10", "AREAS", "UPLOADERS"};
  const binary_result lone = board.run(arguments);
  ASSERT_EQ(0, lone.status) << lone.output;
  const std::map<std::string, std::string> lists = files_under(board.text);
  const std::vector<std::string> lone_blocks = blocks_of(read_bytes(board.c / "RA" / "HITBO.LOG"));
  ASSERT_EQ(1u, lone_blocks.size());
  const std::string lone_block = without_clock(lone_blocks.front());

  constexpr int rounds = 3, together = 4;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::vector<std::future<binary_result>> runs;
    for (int r = 0; r < together; ++r)
      runs.push_back(std::async(std::launch::async, [&] { return board.run(arguments); }));
    for (std::future<binary_result>& run : runs) {
      const binary_result result = run.get();
      EXPECT_EQ(0, result.status) << result.output;
    }
    EXPECT_EQ(lists, files_under(board.text));
    // Every run's block whole, none run into another.
    const std::vector<std::string> blocks = blocks_of(read_bytes(board.c / "RA" / "HITBO.LOG"));
    EXPECT_EQ(static_cast<std::size_t>(1 + (round + 1) * together), blocks.size());
    for (const std::string& block : blocks) {
      // A run that waited for the output directory says so in its block.
      std::string plain = without_clock(block);
      const std::size_t waited = plain.find("> hh:mm:ss  Waiting for another run of Hitboard (C:\\RA\\TXT\\HITBO.LCK) ...\r\n");
      if (waited != std::string::npos) plain.erase(waited, plain.find('\n', waited) + 1 - waited);
      EXPECT_EQ(lone_block, plain);
    }
  }
}

TEST(LiveBoardBinary, ARunThatMayNotWaitWhileAnotherHoldsTheBoardEndsWith19AndChangesNothing) {
  sample_board board;
  ASSERT_EQ(0, board.run({"SEC=10"}).status);
  const std::map<std::string, std::string> before = files_under(board.c);
  holder other(board, "lock", "C:\\RA\\TXT\\HITBO.LCK");
  ASSERT_TRUE(other.holding());
  const binary_result result = board.run({"SEC=10", "WAIT=0"});
  EXPECT_EQ(19, result.status) << result.output;
  EXPECT_NE(std::string::npos, result.output.find("Another run of Hitboard is using C:\\RA\\TXT\\HITBO.LCK.\n"))
      << result.output;
  EXPECT_EQ(before, files_under(board.c));
  EXPECT_EQ(0, other.let_go());
}

TEST(LiveBoardBinary, AHolderKilledWhileItHoldsTheLockBlocksNoRun) {
  sample_board board;
  holder killed(board, "killed", "C:\\RA\\HITBO.LCK");
  ASSERT_TRUE(killed.holding());
  EXPECT_NE(0, killed.let_go());  // it never got to let go of the lock itself
  // Two seconds are enough: the system dropped the lock with the process.
  const binary_result result = board.run({"LOG", "SEC=10", "WAIT=2"});
  EXPECT_EQ(0, result.status) << result.output;
}

TEST(LiveBoardBinary, ABulletinANodeHoldsOpenIsReplacedAll) {
  sample_board board;
  ASSERT_EQ(0, board.run({"LOG", "SEC=10"}).status);
  const std::map<std::string, std::string> lists = files_under(board.text);
  std::ofstream(board.text / "HITBO.ANS", std::ios::binary) << "yesterday's bulletin";
  fs::remove(board.text / "HITBO.AVT");
  holder node(board, "open", (board.text / "HITBO.ANS").string());
  ASSERT_TRUE(node.holding());
  const binary_result result = board.run({"LOG", "SEC=10"});
  EXPECT_EQ(0, result.status) << result.output;
  EXPECT_EQ(lists, files_under(board.text));  // the new HITBO.ANS, HITBO.AVT written, no temporary file
  // Where the open file kept the new one from its place, it took the bytes in place.
  const std::string line = "HITBO.ANS is open on the board: written in place.";
  EXPECT_EQ(open_files_block_replacing, result.output.find(line + "\n") != std::string::npos) << result.output;
  EXPECT_EQ(open_files_block_replacing,
            read_bytes(board.c / "RA" / "HITBO.LOG").find(line + "\r\n") != std::string::npos);
  EXPECT_EQ(0, node.let_go());
}
