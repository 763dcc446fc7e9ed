// The files of the host this build is for: drive letters, case, creation, links and replacement.
#include "platform/native_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/child_process.h"
#include "platform/dos_path.h"
#include "platform/temporary_file.h"
#include "testing/symbolic_link.h"
#include "testing/temporary_folder.h"

namespace {

// A host directory standing for drive Q: for the length of one test.
class drive_folder {
 public:
  drive_folder() : root_(folder_.path) { set_process_variable("HITBO_DRIVE_Q", root_.string()); }
  ~drive_folder() { set_process_variable("HITBO_DRIVE_Q", std::nullopt); }
  void put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path where = root_ / relative;
    std::filesystem::create_directories(where.parent_path());
    std::ofstream(where, std::ios::binary) << bytes;
  }
  std::string bytes(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  temporary_folder folder_;
  std::filesystem::path root_;
};

std::string read_whole(input_file& file) {
  std::string text;
  char buffer[64];
  while (const std::size_t got = file.read(buffer, sizeof buffer)) text.append(buffer, got);
  return text;
}

// Writes `bytes` to `temporary` and puts it in place of `destination`, as every bulletin is written.
bool publish(host_files& files, const char* temporary, const char* destination, std::string_view bytes) {
  native_clock clock;
  temporary_file replacement(files, temporary);
  return replacement.created() && replacement.output().write(bytes) && replacement.put_in_place(destination, clock);
}

// The names in a host directory with a-z folded, sorted: a name there twice differs only in case.
std::vector<std::string> folded_names_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(fold_case(entry.path().filename().string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A file's bytes as opened through `files`, or "(none)".
std::string contents_of(host_files& files, const char* path) {
  const std::unique_ptr<input_file> file = files.open_read(path);
  return file ? read_whole(*file) : std::string("(none)");
}

}  // namespace

TEST(HostFiles, DriveLettersAndComponentsWithoutRegardToCase) {
  drive_folder drive;
  drive.put("ra/Config.Ra", "config");
  drive.put("ra/FILES/hdr/FDB1.HDR", "one");
  native_files files;
  for (const char* path : {"Q:\\RA\\CONFIG.RA", "q:/ra/config.ra", "Q:\\ra/Config.Ra"}) {
    SCOPED_TRACE(path);
    auto file = files.open_read(path);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("config", read_whole(*file));
  }
  EXPECT_EQ(nullptr, files.open_read("P:\\RA\\CONFIG.RA"));  // no such drive on this host
  EXPECT_EQ(nullptr, files.open_read("Q:\\RA\\FILES"));      // a directory is not a file
  EXPECT_TRUE(files.directory_exists("Q:\\RA\\FILES\\HDR\\"));
  EXPECT_FALSE(files.directory_exists("Q:\\RA\\CONFIG.RA"));
  EXPECT_EQ(std::vector<std::string>{"FDB1.HDR"}, files.find_files("Q:\\RA\\FILES\\HDR\\*.HDR"));
  EXPECT_EQ(std::vector<std::string>{}, files.find_files("Q:\\RA\\FILES\\HDR\\*.TXT"));
  EXPECT_FALSE(files.find_files("Q:\\RA\\NOWHERE\\*.HDR"));
}

TEST(HostFiles, NewFilesTakeTheProgramsSpellingExistingOnesKeepTheirs) {
  drive_folder drive;
  drive.put("ra/txt/hitbo.asc", "old");
  native_files files;
  auto replaced = files.create("Q:\\RA\\TXT\\HITBO.ASC", create_mode::replace);
  ASSERT_NE(nullptr, replaced);
  ASSERT_TRUE(replaced->write("new"));
  ASSERT_TRUE(replaced->close());
  auto created = files.create("Q:\\RA\\TXT\\HITBO.ANS", create_mode::replace);
  ASSERT_NE(nullptr, created);
  ASSERT_TRUE(created->close());
  EXPECT_TRUE(std::filesystem::exists(drive.root_ / "ra/txt/hitbo.asc"));
  EXPECT_TRUE(std::filesystem::exists(drive.root_ / "ra/txt/HITBO.ANS"));
  EXPECT_EQ("new", drive.bytes("ra/txt/hitbo.asc"));
}

TEST(HostFiles, ExclusiveCreateNeverFollowsALink) {
  drive_folder drive;
  drive.put("victim", "keep");
  std::filesystem::create_directories(drive.root_ / "out");
  if (!make_symbolic_link(drive.root_ / "victim", drive.root_ / "out/TEMP.TMP")) GTEST_SKIP() << "no symbolic links here";
  native_files files;
  EXPECT_EQ(nullptr, files.create("Q:\\OUT\\TEMP.TMP", create_mode::exclusive));
  EXPECT_TRUE(files.delete_file("Q:\\OUT\\TEMP.TMP"));  // removes the link, not what it names
  EXPECT_TRUE(std::filesystem::exists(drive.root_ / "victim"));
  auto fresh = files.create("Q:\\OUT\\TEMP.TMP", create_mode::exclusive);
  ASSERT_NE(nullptr, fresh);
  EXPECT_TRUE(fresh->close());
  EXPECT_TRUE(files.rename_file("Q:\\OUT\\TEMP.TMP", "Q:\\OUT\\FINAL.TXT"));
  EXPECT_TRUE(std::filesystem::exists(drive.root_ / "out/FINAL.TXT"));
}

TEST(HostFiles, DiscardCutsAFileBackToWhatItHeldWhenOpened) {
  drive_folder drive;
  drive.put("ra/HITBO.LOG", "earlier runs\r\n");
  native_files files;
  auto appended = files.open_append("Q:\\RA\\HITBO.LOG");
  ASSERT_NE(nullptr, appended);
  ASSERT_TRUE(appended->write("half a blo"));
  EXPECT_TRUE(appended->discard());
  ASSERT_TRUE(appended->write("a whole block\r\n"));  // appending goes on at the cut
  EXPECT_TRUE(appended->close());
  EXPECT_FALSE(appended->discard());  // nothing left to cut once closed
  EXPECT_EQ("earlier runs\r\na whole block\r\n", drive.bytes("ra/HITBO.LOG"));
}

TEST(HostFiles, LargeFilesHoldEveryByteWrittenWhileTheyWentToTheDisk) {
  // Megabytes written in pieces, as the history is, while the host sends them to the disk; one
  // cut back halfway, one left without a close.
  drive_folder drive;
  native_files files;
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < 5 * 1024 * 1024 + 17; ++i) bytes += std::to_string(i * 2654435761u) + ",";
  const auto write_in_pieces = [&](output_file& file, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += 65536)
      if (!file.write(text.substr(at, 65536))) return false;
    return true;
  };
  auto whole = files.create("Q:\\HITBO.HIS", create_mode::replace);
  ASSERT_NE(nullptr, whole);
  ASSERT_TRUE(write_in_pieces(*whole, bytes));
  EXPECT_TRUE(whole->close());
  EXPECT_EQ(bytes, drive.bytes("HITBO.HIS"));

  drive.put("HITBO.LOG", "earlier runs\r\n");
  auto cut = files.open_append("Q:\\HITBO.LOG");
  ASSERT_NE(nullptr, cut);
  ASSERT_TRUE(write_in_pieces(*cut, bytes));
  EXPECT_TRUE(cut->discard());
  ASSERT_TRUE(cut->write("a whole block\r\n"));
  EXPECT_TRUE(cut->close());
  EXPECT_EQ("earlier runs\r\na whole block\r\n", drive.bytes("HITBO.LOG"));

  {
    auto dropped = files.create("Q:\\$HITBO$.HIS", create_mode::replace);
    ASSERT_NE(nullptr, dropped);
    ASSERT_TRUE(write_in_pieces(*dropped, bytes));
  }
  EXPECT_EQ(bytes, drive.bytes("$HITBO$.HIS"));
}

TEST(HostFiles, FilesOfADirectoryOpenedBeforeAreTheOnesItsPathNamesNow) {
  drive_folder drive;
  drive.put("RA/HDR/FDB1.HDR", "one");
  drive.put("RA/HDR/fdb2.hdr", "two");
  drive.put("RA/TXT/FDB1.TXT", "text");
  drive.put("other/RA/HDR/FDB1.HDR", "elsewhere");
  native_files files;
  const auto contents = [&](const char* path) { return contents_of(files, path); };
  EXPECT_EQ("one", contents("Q:\\RA\\HDR\\FDB1.HDR"));
  EXPECT_EQ("text", contents("Q:\\RA\\TXT\\FDB1.TXT"));
  EXPECT_EQ("two", contents("Q:\\RA\\HDR\\FDB2.HDR"));  // found without regard to case
  EXPECT_EQ("(none)", contents("Q:\\RA\\HDR\\FDB3.HDR"));
  // A directory made again in the place of the one opened before.
  std::filesystem::remove_all(drive.root_ / "RA/HDR");
  drive.put("RA/HDR/FDB1.HDR", "new one");
  EXPECT_EQ("new one", contents("Q:\\RA\\HDR\\FDB1.HDR"));
  std::filesystem::create_directories(drive.root_ / "RA/HDR/FDB4.HDR");
  EXPECT_EQ("(none)", contents("Q:\\RA\\HDR\\FDB4.HDR"));  // a directory is not a file
  // The drive letter made to stand for another directory.
  set_process_variable("HITBO_DRIVE_Q", (drive.root_ / "other").string());
  EXPECT_EQ("elsewhere", contents("Q:\\RA\\HDR\\FDB1.HDR"));
}

TEST(HostFiles, ReadGoesOnToWhatAFileGrewToAfterItWasOpened) {
  drive_folder drive;
  drive.put("RA/FDB1.HDR", "0123456789");
  native_files files;
  const std::unique_ptr<input_file> file = files.open_read("Q:\\RA\\FDB1.HDR");
  ASSERT_NE(nullptr, file);
  char buffer[64];
  EXPECT_EQ(4u, file->read(buffer, 4));
  std::ofstream(drive.root_ / "RA/FDB1.HDR", std::ios::binary | std::ios::app) << "abcde";
  EXPECT_EQ(11u, file->read(buffer, sizeof buffer));
  EXPECT_EQ("456789abcde", std::string(buffer, 11));
  EXPECT_EQ(0u, file->read(buffer, sizeof buffer));
  EXPECT_FALSE(file->failed());
}

// A description file is read a piece at a time from wherever each description begins: backwards,
// forwards, across the end and past it.
TEST(HostFiles, AFileIsReadOnFromWhereverItWasSought) {
  drive_folder drive;
  drive.put("RA/FILES.TXT", "0123456789abcdef");
  native_files files;
  const std::unique_ptr<input_file> file = files.open_read("Q:\\RA\\FILES.TXT");
  ASSERT_NE(nullptr, file);
  char buffer[8];
  const auto read = [&](std::size_t size) { return std::string(buffer, file->read(buffer, size)); };
  ASSERT_TRUE(file->seek(10));
  EXPECT_EQ("abcd", read(4));
  ASSERT_TRUE(file->seek(2));
  EXPECT_EQ("234", read(3));
  EXPECT_EQ("56", read(2));
  ASSERT_TRUE(file->seek(14));
  EXPECT_EQ("ef", read(8));
  EXPECT_EQ("", read(8));
  ASSERT_TRUE(file->seek(100));
  EXPECT_EQ("", read(8));
  ASSERT_TRUE(file->seek(0));
  EXPECT_EQ("01234567", read(8));
  EXPECT_FALSE(file->failed());
}

namespace {

// The host's files, but for a rename that fails: the fault between writing a file and putting it
// in place.
struct refusing_rename : native_files {
  bool rename_file(std::string_view, std::string_view) override { return false; }
  replace_outcome replace_file(std::string_view, std::string_view) override { return replace_outcome::refused; }
};

}  // namespace

TEST(HostFiles, ReplacingPutsTheWholeNewFileInPlaceOrLeavesTheOldOneWhole) {
  drive_folder drive;
  drive.put("RA/TXT/HITBO.ASC", "the earlier bulletin");
  // Writes a bulletin beside HITBO.ASC and puts it in its place.
  const auto replace = [](host_files& files, std::string_view bytes) {
    return publish(files, "Q:\\RA\\TXT\\$HITBO$.ASC", "Q:\\RA\\TXT\\HITBO.ASC", bytes);
  };
  native_files files;
  EXPECT_TRUE(replace(files, "today's bulletin"));
  EXPECT_EQ("today's bulletin", drive.bytes("RA/TXT/HITBO.ASC"));
  EXPECT_FALSE(std::filesystem::exists(drive.root_ / "RA/TXT/$HITBO$.ASC"));

  refusing_rename faulty;
  EXPECT_FALSE(replace(faulty, "a bulletin that never lands"));
  EXPECT_EQ("today's bulletin", drive.bytes("RA/TXT/HITBO.ASC"));
  EXPECT_FALSE(std::filesystem::exists(drive.root_ / "RA/TXT/$HITBO$.ASC"));

  // The host itself refusing: a folder stands where the file should go.
  std::filesystem::create_directories(drive.root_ / "RA/TXT/HITBO.ANS/inside");
  drive.put("RA/TXT/$HITBO$.ANS", "written");
  EXPECT_FALSE(files.rename_file("Q:\\RA\\TXT\\$HITBO$.ANS", "Q:\\RA\\TXT\\HITBO.ANS"));
  EXPECT_EQ("written", drive.bytes("RA/TXT/$HITBO$.ANS"));
  EXPECT_TRUE(std::filesystem::is_directory(drive.root_ / "RA/TXT/HITBO.ANS/inside"));
}

TEST(HostFiles, LowerCaseBoardFoundByItsFoldedNamesWhateverChangesAfterTheListing) {
  drive_folder drive;
  drive.put("ra/files/hdr/fdb1.hdr", "one");
  drive.put("ra/files/txt/fdb1.txt", "text one");
  drive.put("ra/files/txt/fdb2.txt", "text two");
  native_files files;
  const auto contents = [&](const char* path) { return contents_of(files, path); };
  EXPECT_EQ("one", contents("Q:\\RA\\FILES\\HDR\\fdb1.hdr"));
  EXPECT_EQ("text one", contents("Q:\\RA\\FILES\\TXT\\fdb1.TXT"));
  EXPECT_EQ("text two", contents("Q:\\RA\\FILES\\TXT\\FDB2.TXT"));
  // The directory's names changed after they were listed: a renamed file and a new one.
  std::filesystem::rename(drive.root_ / "ra/files/txt/fdb2.txt", drive.root_ / "ra/files/txt/Fdb2.Txt");
  drive.put("ra/files/txt/fdb4.txt", "text four");
  EXPECT_EQ("text two", contents("Q:\\RA\\FILES\\TXT\\FDB2.TXT"));
  EXPECT_EQ("text four", contents("Q:\\RA\\FILES\\TXT\\FDB4.TXT"));
  std::filesystem::remove(drive.root_ / "ra/files/txt/fdb1.txt");
  EXPECT_EQ("(none)", contents("Q:\\RA\\FILES\\TXT\\FDB1.TXT"));
}

namespace {

// Waits until a file written now gets a later time than the directory holds. On a file system
// whose times move in coarse ticks, an outside change made in the tick of the host's own last
// look leaves the directory's times as the host saw them; waiting makes the changes below ones
// the host is bound to notice on any kernel.
void wait_for_a_later_time_than(const std::filesystem::path& directory, const std::filesystem::path& probe) {
  const std::filesystem::file_time_type seen = std::filesystem::last_write_time(directory);
  for (int tries = 0; tries < 2000; ++tries) {
    std::ofstream{probe} << tries;
    if (std::filesystem::last_write_time(probe) > seen) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

TEST(HostFiles, ListsWrittenOneAfterAnotherFindEachNameWhoeverChangedTheDirectory) {
  drive_folder drive;
  drive.put("out/hb1.asc", "old one");
  const std::filesystem::path out = drive.root_ / "out";
  native_files files;
  const auto put = [&](const char* destination, std::string_view bytes) {
    return publish(files, "Q:\\OUT\\$HITBO$.ASC", destination, bytes);
  };
  using names = std::vector<std::string>;
  ASSERT_TRUE(put("Q:\\OUT\\HB1.ASC", "one"));
  ASSERT_TRUE(put("Q:\\OUT\\HB2.ASC", "two"));
  EXPECT_EQ((names{"HB1.ASC", "HB2.ASC"}), folded_names_in(out));
  EXPECT_EQ("one", drive.bytes("out/hb1.asc"));
  // The host's own new names, spelt otherwise.
  for (const char* path : {"Q:\\OUT\\HB4.ASC", "Q:\\OUT\\hb4.asc", "Q:\\OUT\\hb2.asc"}) {
    auto created = files.create(path, create_mode::replace);
    ASSERT_NE(nullptr, created);
    ASSERT_TRUE(created->write(path) && created->close());
  }
  EXPECT_EQ((names{"HB1.ASC", "HB2.ASC", "HB4.ASC"}), folded_names_in(out));
  EXPECT_EQ("Q:\\OUT\\hb4.asc", drive.bytes("out/HB4.ASC"));
  EXPECT_EQ("Q:\\OUT\\hb2.asc", drive.bytes("out/HB2.ASC"));
  // Names made, renamed and removed from outside after the host has looked them up.
  const std::filesystem::path probe = drive.root_ / "tick";
  wait_for_a_later_time_than(out, probe);
  drive.put("out/hb3.asc", "old three");
  std::filesystem::rename(out / "hb1.asc", out / "Hb1.Asc");
  ASSERT_TRUE(put("Q:\\OUT\\HB3.ASC", "three"));
  ASSERT_TRUE(put("Q:\\OUT\\HB1.ASC", "one again"));
  EXPECT_EQ((names{"HB1.ASC", "HB2.ASC", "HB3.ASC", "HB4.ASC"}), folded_names_in(out));
  EXPECT_EQ("three", drive.bytes("out/hb3.asc"));
  EXPECT_EQ("one again", drive.bytes("out/Hb1.Asc"));
  wait_for_a_later_time_than(out, probe);
  std::filesystem::remove(out / "hb3.asc");
  ASSERT_TRUE(files.delete_file("Q:\\OUT\\hb2.asc"));
  ASSERT_TRUE(put("Q:\\OUT\\HB3.ASC", "three anew"));
  ASSERT_TRUE(put("Q:\\OUT\\hb2.asc", "two anew"));
  EXPECT_EQ((names{"HB1.ASC", "HB2.ASC", "HB3.ASC", "HB4.ASC"}), folded_names_in(out));
  EXPECT_TRUE(std::filesystem::exists(out / "HB3.ASC"));  // new names as the program spells them
  EXPECT_TRUE(std::filesystem::exists(out / "hb2.asc"));
  // The directory made again in its place, its names spelt otherwise.
  wait_for_a_later_time_than(out, probe);
  std::filesystem::remove_all(out);
  drive.put("out/hB1.aSc", "old");
  ASSERT_TRUE(put("Q:\\OUT\\HB1.ASC", "one in the new directory"));
  EXPECT_EQ(names{"HB1.ASC"}, folded_names_in(out));
  EXPECT_EQ("one in the new directory", drive.bytes("out/hB1.aSc"));
  // A link put in place of the temporary file, spelt otherwise, is removed, never written through.
  drive.put("victim", "keep");
  wait_for_a_later_time_than(out, probe);
  if (!make_symbolic_link(drive.root_ / "victim", out / "$hitbo$.asc")) return;
  ASSERT_TRUE(put("Q:\\OUT\\HB1.ASC", "one through no link"));
  EXPECT_EQ("keep", drive.bytes("victim"));
  EXPECT_EQ(names{"HB1.ASC"}, folded_names_in(out));
  EXPECT_EQ("one through no link", drive.bytes("out/hB1.aSc"));
}

TEST(HostFiles, ADirectoryListedAheadIsTakenAsItStandsWhenFirstLookedIn) {
  drive_folder drive;
  drive.put("out/hb1.asc", "old one");
  drive.put("out/hb2.asc", "old two");
  // A directory as large as one that holds the lists of a thousand areas, which the host lists
  // ahead where a listing takes longer than starting a thread for it.
  const std::filesystem::path out = drive.root_ / "out";
  for (int i = 0; i < 1000; ++i) std::ofstream(out / (std::string(100, 'x') + std::to_string(i)));
  const std::filesystem::path probe = drive.root_ / "tick";
  using names = std::vector<std::string>;
  const auto lists_in = [](const std::filesystem::path& directory) {
    names lists = folded_names_in(directory);
    std::erase_if(lists, [](const std::string& name) { return name.front() == 'X'; });
    return lists;
  };
  {
    native_files files;
    files.list_ahead("Q:\\OUT\\");
    files.list_ahead("Q:\\OUT\\");  // asked again while it is read
    // Changed from outside once it has been read, as a scan's time gives it: a name respelt, one
    // removed, one new.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wait_for_a_later_time_than(out, probe);
    std::filesystem::rename(out / "hb1.asc", out / "Hb1.Asc");
    std::filesystem::remove(out / "hb2.asc");
    drive.put("out/hb3.asc", "old three");
    for (const char* destination : {"Q:\\OUT\\HB3.ASC", "Q:\\OUT\\HB2.ASC", "Q:\\OUT\\HB1.ASC"})
      ASSERT_TRUE(publish(files, "Q:\\OUT\\$HITBO$.ASC", destination, destination));
    EXPECT_EQ((names{"HB1.ASC", "HB2.ASC", "HB3.ASC"}), lists_in(out));
    EXPECT_EQ("Q:\\OUT\\HB1.ASC", drive.bytes("out/Hb1.Asc"));
    EXPECT_EQ("Q:\\OUT\\HB3.ASC", drive.bytes("out/hb3.asc"));
    EXPECT_TRUE(std::filesystem::exists(out / "HB2.ASC"));
    // A directory that is not there yet, and one small enough to be listed when it is looked in.
    files.list_ahead("Q:\\NEW\\");
    drive.put("new/hb1.asc", "old");
    ASSERT_TRUE(publish(files, "Q:\\NEW\\$HITBO$.ASC", "Q:\\NEW\\HB1.ASC", "one"));
    EXPECT_EQ("one", drive.bytes("new/hb1.asc"));
    EXPECT_EQ(names{"HB1.ASC"}, folded_names_in(drive.root_ / "new"));
  }
  // Asked for and never looked in: the host waits for it as it goes.
  native_files files;
  files.list_ahead("Q:\\OUT\\");
}

TEST(HostFiles, DirectoriesAreKnownByWhatTheyAreAndEachLockIsHeldByOneOpenAtATime) {
  drive_folder drive;
  drive.put("ra/txt/file", "");
  native_files files;
  const std::optional<directory_identity> ra = files.identify_directory("Q:\\RA\\");
  ASSERT_TRUE(ra);
  EXPECT_EQ(ra, files.identify_directory("q:/ra"));
  EXPECT_EQ(ra, files.identify_directory((drive.root_ / "ra").string()));  // a host path to the same folder
  EXPECT_NE(ra, files.identify_directory("Q:\\RA\\TXT\\"));
  EXPECT_FALSE(files.identify_directory("Q:\\RA\\TXT\\FILE"));
  EXPECT_FALSE(files.identify_directory("Q:\\NOWHERE\\"));

  lock_attempt first = files.lock_file("Q:\\RA\\HITBO.LCK");
  ASSERT_EQ(lock_attempt::outcome::held, first.result);
  native_files other;  // another open of the file, as another run makes it
  EXPECT_EQ(lock_attempt::outcome::busy, other.lock_file("q:\\ra\\hitbo.lck").result);
  first.lock.reset();
  lock_attempt second = other.lock_file("Q:\\RA\\HITBO.LCK");
  EXPECT_EQ(lock_attempt::outcome::held, second.result);
  EXPECT_TRUE(std::filesystem::is_regular_file(drive.root_ / "ra" / "HITBO.LCK"));  // never removed
  EXPECT_EQ(folded_names_in(drive.root_ / "ra"), (std::vector<std::string>{"HITBO.LCK", "TXT"}));

  std::filesystem::create_directories(drive.root_ / "ra" / "txt" / "HITBO.LCK");
  EXPECT_EQ(lock_attempt::outcome::failed, files.lock_file("Q:\\RA\\TXT\\HITBO.LCK").result);
  EXPECT_EQ(lock_attempt::outcome::failed, files.lock_file("Q:\\NOWHERE\\HITBO.LCK").result);
}

TEST(HostFiles, ASpareNameKeepsTheReplacedFileUntilItIsRemovedOnAnotherThread) {
  drive_folder drive;
  drive.put("out/hb1.asc", "old one");
  const std::filesystem::path out = drive.root_ / "out";
  native_files files;
  std::unique_ptr<spare_name> spare = files.make_spare_name("Q:\\OUT\\HB1.ASC", "Q:\\OUT\\$HB$0000.OLD");
  if (!spare) return;  // a host without spare names replaces a file as it stands
  ASSERT_TRUE(publish(files, "Q:\\OUT\\$HITBO$.ASC", "Q:\\OUT\\HB1.ASC", "new one"));
  EXPECT_EQ("new one", drive.bytes("out/hb1.asc"));
  EXPECT_EQ("old one", drive.bytes("out/$HB$0000.OLD"));
  std::thread([&] { EXPECT_TRUE(spare->remove()); }).join();
  spare.reset();
  EXPECT_EQ(std::vector<std::string>{"HB1.ASC"}, folded_names_in(out));
  // None for a file that is not there, nor under a name that is taken.
  EXPECT_EQ(nullptr, files.make_spare_name("Q:\\OUT\\HB9.ASC", "Q:\\OUT\\$HB$0001.OLD"));
  drive.put("out/$HB$0002.OLD", "taken");
  EXPECT_EQ(nullptr, files.make_spare_name("Q:\\OUT\\HB1.ASC", "Q:\\OUT\\$HB$0002.OLD"));
  EXPECT_EQ("taken", drive.bytes("out/$HB$0002.OLD"));
}

TEST(HostFiles, ADirectoryForSparesIsTakenAsItStandsAndRemovedOnceEmpty) {
  drive_folder drive;
  drive.put("out/hb1.asc", "old one");
  const std::filesystem::path out = drive.root_ / "out";
  native_files files;
  if (!files.make_directory("Q:\\OUT\\$HB$OLD")) return;  // a host that makes none keeps spares beside the file
  EXPECT_TRUE(files.make_directory("Q:\\OUT\\$hb$old"));  // made before: taken as it stands
  std::unique_ptr<spare_name> spare = files.make_spare_name("Q:\\OUT\\HB1.ASC", "Q:\\OUT\\$HB$OLD\\$HB$0000.OLD");
  ASSERT_NE(nullptr, spare);
  ASSERT_TRUE(publish(files, "Q:\\OUT\\$HITBO$.ASC", "Q:\\OUT\\HB1.ASC", "new one"));
  EXPECT_EQ("old one", drive.bytes("out/$HB$OLD/$HB$0000.OLD"));
  EXPECT_FALSE(files.remove_directory("Q:\\OUT\\$HB$OLD"));  // not empty
  std::thread([&] { EXPECT_TRUE(spare->remove()); }).join();
  spare.reset();
  EXPECT_TRUE(files.remove_directory("Q:\\OUT\\$HB$OLD"));
  EXPECT_EQ(std::vector<std::string>{"HB1.ASC"}, folded_names_in(out));
  EXPECT_EQ("new one", drive.bytes("out/hb1.asc"));
  // A file of that name is no directory; nor is one made where the parent is missing.
  drive.put("out/$HB$OLD", "a file");
  EXPECT_FALSE(files.make_directory("Q:\\OUT\\$HB$OLD"));
  EXPECT_FALSE(files.make_directory("Q:\\NOWHERE\\$HB$OLD"));
  EXPECT_FALSE(files.remove_directory("Q:\\OUT\\$HB$OLD"));
}
