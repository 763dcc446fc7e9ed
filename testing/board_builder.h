#pragma once
// Writes a RemoteAccess board from a few lines of C++: CONFIG.RA, the language file, FILES.RA,
// and each area's header file (HDR\FDBn.HDR) and description file (TXT\FDBn.TXT).
// The same board goes into a fake host, into a host directory (one folder per drive letter), or
// into fuzz seeds.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class fake_files;

// A date and time packed as DOS keeps them: the date in the high 16 bits (year - 1980 in bits
// 9-15, month in 5-8, day in 0-4), the time in the low 16 (hours, minutes, seconds / 2).
std::uint32_t dos_date_stamp(unsigned year, unsigned month, unsigned day, unsigned hour = 12, unsigned minute = 0);

// One caller of USERS.BBS, as its record holds them.
struct board_caller {
  std::string name;
  std::string handle;  // empty: no alias
  std::uint8_t attribute = 0, attribute2 = 0;
  std::uint16_t messages = 0;
  std::uint32_t calls = 0, uploads = 0, downloads = 0, upload_kb = 0, download_kb = 0;
};
// The caller's record of 1,016 bytes.
std::string user_record_bytes(const board_caller& caller);

struct board_file {
  std::string path;  // the DOS path, "C:\RA\CONFIG.RA"
  std::string bytes;
};

class board_builder {
 public:
  // CONFIG.RA. Paths are DOS texts and are written as given (no backslash is added).
  board_builder& system_path(std::string path);  // default "C:\RA\" (the value of RA)
  board_builder& config_version(std::uint16_t version);  // default 0x0250
  board_builder& board_name(std::string name);            // default "The Sample Board"
  board_builder& prompt_color(std::uint16_t color);       // default 0x0E
  board_builder& file_base(std::string path);             // default "C:\RA\FILES\"
  board_builder& default_out(std::string path);           // default "C:\RA\TXT\"
  board_builder& message_base(std::string path);          // default "C:\RA\MSGS\"
  // A caller of the user file, USERS.BBS in the message base, which is written (with its
  // directory) once a caller is added.
  board_builder& caller(board_caller entry);
  // The Enter prompt of ENGLISH.RAL (entry 258) and its colour byte; without a call the file has
  // the prompt "Press (Enter) to continue..." in colour 0x0F.
  board_builder& language_prompt(std::string text, std::uint8_t color);
  board_builder& no_language_file();
  // The entry count the language file claims (default 260); its locators stay as written.
  board_builder& language_entry_count(std::uint16_t count);
  // FILES.RA: area n at record position n. With area numbers on (the default, as RemoteAccess
  // 2.50 and later write them) each record carries its number at offset 0; off, every record
  // holds 0 there, as older versions write it.
  board_builder& area(int number, std::string name, std::uint16_t list_security);
  board_builder& area_numbers(bool in_use);
  // A record at an explicit position carrying any number (a moved area).
  board_builder& area_record_at(int position, std::uint16_t area_number, std::string name,
                                std::uint16_t list_security);
  // A file of area n: its header record and, at the record's description pointer, its description
  // with a zero byte after it (written as given: pass "\r\n" for DOS line ends).
  board_builder& file(int area, std::string name, std::uint16_t downloads, std::string description,
                      std::uint8_t attributes = 0);
  // The upload and last-download dates of the file added last, packed as DOS keeps them (the date
  // in the high 16 bits); without a call both are 0, "not known".
  board_builder& file_dates(std::uint32_t uploaded, std::uint32_t last_downloaded);
  // The uploader's name (offset 21, length-prefixed, at most 35 characters) of the file added
  // last; without a call it is empty.
  board_builder& uploader(std::string name);
  // Creates area n's header and description files even when it has no files.
  board_builder& empty_area_files(int area);
  // Any other file, for damaged boards.
  board_builder& extra_file(std::string path, std::string bytes);

  // The default output directory CONFIG.RA names, where the bulletins go.
  const std::string& out_directory() const { return default_out_; }

  std::string config_bytes() const;
  std::string language_bytes() const;
  std::string files_ra_bytes() const;
  std::string users_bytes() const;
  std::string users_path() const { return message_base_ + "USERS.BBS"; }
  std::string header_file_path(int area) const;
  std::string description_file_path(int area) const;

  // Every file of the board, and the directories it needs (HDR\, TXT\ and the output directory).
  std::vector<board_file> files() const;
  std::vector<std::string> directories() const;
  void write_to(fake_files& fake) const;
  // Into a host directory: drive C: becomes root/C, and so on; a path without a drive goes
  // under root itself. Returns nothing; throws when a file cannot be written.
  void write_to_directory(const std::filesystem::path& root) const;
  // The host path a DOS path of this board lands on under write_to_directory.
  static std::filesystem::path host_path(const std::filesystem::path& root, const std::string& dos_path);

 private:
  struct area_entry {
    int position;
    std::uint16_t number;
    std::string name;
    std::uint16_t security;
  };
  struct file_entry {
    std::string name;
    std::uint16_t downloads;
    std::string description;
    std::uint8_t attributes;
    std::uint32_t uploaded = 0;
    std::uint32_t last_downloaded = 0;
    std::string uploader;
  };
  std::string system_path_ = "C:\\RA\\";
  std::uint16_t config_version_ = 0x0250;
  std::string board_name_ = "The Sample Board";
  std::uint16_t prompt_color_ = 0x0E;
  std::string file_base_ = "C:\\RA\\FILES\\";
  std::string default_out_ = "C:\\RA\\TXT\\";
  std::string message_base_ = "C:\\RA\\MSGS\\";
  std::vector<board_caller> callers_;
  std::optional<std::pair<std::string, std::uint8_t>> prompt_ =
      std::make_pair(std::string("Press (Enter) to continue..."), std::uint8_t{0x0F});
  std::optional<std::uint16_t> language_entry_count_;
  bool area_numbers_ = true;
  std::vector<area_entry> areas_;
  std::map<int, std::vector<file_entry>> files_;
  int last_file_area_ = 0;
  std::vector<board_file> extra_;
};
