#include "platform/windows_host.h"

#include <windows.h>

#include <algorithm>
#include <shellapi.h>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/native_host.h"
#include "platform/windows_path.h"

namespace {

// A board's files may be open in the board while the program reads them, and a reader may hold a
// bulletin open while it is replaced: every file is shared for everything, as on POSIX.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<std::wstring> variable(const std::wstring& name) {
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

std::optional<std::wstring> mapped_drive(char drive) {
  return variable(std::wstring(L"HITBO_DRIVE_") + static_cast<wchar_t>(drive));
}

std::wstring windows_name(std::string_view path) { return windows_path(path, mapped_drive); }

// Code page 437 text for Unicode from the system, a '?' for each character it cannot hold.
std::string cp437_or_question_marks(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t c : text) {
    const std::optional<unsigned char> byte = cp437_byte(static_cast<char32_t>(c));
    bytes += byte ? static_cast<char>(*byte) : '?';
  }
  return bytes;
}

class windows_input : public input_file {
 public:
  explicit windows_input(HANDLE file) : file_(file) {}
  ~windows_input() override { CloseHandle(file_); }
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file_, buffer + total, wanted, &got, nullptr)) {
        failed_ = true;
        break;
      }
      if (got == 0) break;
      total += got;
    }
    return total;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) != 0;
  }
  bool failed() const override { return failed_; }

 private:
  HANDLE file_;
  bool failed_ = false;
};

class windows_output : public output_file {
 public:
  windows_output(HANDLE file, LONGLONG opened_size) : file_(file), opened_size_(opened_size) {}
  ~windows_output() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD put = 0;
      if (file_ == INVALID_HANDLE_VALUE || !WriteFile(file_, bytes.data(), wanted, &put, nullptr) || put == 0) {
        failed_ = true;
        return false;
      }
      bytes.remove_prefix(put);
    }
    return true;
  }
  bool close() override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(file_) != 0;
    const bool closed = CloseHandle(file_) != 0;
    file_ = INVALID_HANDLE_VALUE;
    return flushed && closed && !failed_;
  }
  bool discard() override {
    if (file_ == INVALID_HANDLE_VALUE || opened_size_ < 0) return false;
    LARGE_INTEGER at;
    at.QuadPart = opened_size_;
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
  }

 private:
  HANDLE file_;
  LONGLONG opened_size_;
  bool failed_ = false;
};

enum class output_kind { truncate, exclusive, append };

std::unique_ptr<output_file> open_output(std::string_view path, output_kind kind) {
  const DWORD disposition = kind == output_kind::exclusive ? CREATE_NEW : OPEN_ALWAYS;
  const HANDLE file = CreateFileW(windows_name(path).c_str(), GENERIC_WRITE, share_all, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(file) != FILE_TYPE_DISK) return std::make_unique<windows_output>(file, -1);
  LARGE_INTEGER zero{}, end{};
  // OPEN_ALWAYS and a cut keep what the file is (its attributes, its owner), as opening it for
  // writing does on POSIX; CREATE_ALWAYS would refuse a hidden file.
  const bool placed = kind == output_kind::append ? SetFilePointerEx(file, zero, &end, FILE_END) != 0
                                                  : SetEndOfFile(file) != 0;
  if (!placed) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<windows_output>(file, end.QuadPart);
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  // The command line as the system holds it, in Unicode, not as the C runtime's code page has it.
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words && i < count; ++i) arguments.push_back(cp437_or_question_marks(words[i]));
  LocalFree(words);
  return arguments;
}

std::unique_ptr<input_file> windows_files::open_read(std::string_view path) {
  const HANDLE file = CreateFileW(windows_name(path).c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // A directory cannot be opened without backup semantics; a device is read as it is.
  return std::make_unique<windows_input>(file);
}

std::unique_ptr<output_file> windows_files::create(std::string_view path, create_mode mode) {
  return open_output(path, mode == create_mode::exclusive ? output_kind::exclusive : output_kind::truncate);
}

std::unique_ptr<output_file> windows_files::open_append(std::string_view path) {
  return open_output(path, output_kind::append);
}

std::optional<std::vector<std::string>> windows_files::find_files(std::string_view pattern) {
  const auto [directory, wildcard] = split_directory(pattern);
  std::wstring search = directory.empty() ? std::wstring() : windows_name(directory);
  if (!search.empty() && search.back() != L'\\' && search.back() != L'/' && search.back() != L':') search += L'\\';
  // Every entry, matched here as on every host: the system's own matching also tries the short
  // 8.3 names and treats "*.*" and "?" in its own way.
  search += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW(search.c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::wstring_view wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    // A name that code page 437 cannot spell is one no path of the board can name.
    const std::optional<std::string> name = cp437_text(wide);
    if (name && wildcard_match(wildcard, *name)) names.push_back(*name);
  } while (FindNextFileW(listing, &found));
  const bool listed = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(listing);
  if (!listed) return std::nullopt;
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return less_folded(a, b); });
  return names;
}

bool windows_files::directory_exists(std::string_view path) {
  const DWORD attributes = GetFileAttributesW(windows_name(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool windows_files::rename_file(std::string_view from, std::string_view to) {
  // In one step, and on disk before the call returns: a reader sees the old file or the new one.
  return MoveFileExW(windows_name(from).c_str(), windows_name(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

replace_outcome windows_files::replace_file(std::string_view from, std::string_view to) {
  SetLastError(ERROR_SUCCESS);
  if (rename_file(from, to)) return replace_outcome::replaced;
  const DWORD error = GetLastError();
  const std::wstring destination = windows_name(to);
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return replace_outcome::held_open;
  // Denied access is a file held open too, unless it is read-only or a directory: the directory
  // itself took the new file beside it just now.
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(destination.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      return replace_outcome::held_open;
  }
  return replace_outcome::refused;
}

namespace {

bool write_whole(HANDLE file, std::string_view bytes) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), wanted, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return SetEndOfFile(file) && FlushFileBuffers(file);
}

}  // namespace

bool windows_files::write_in_place(std::string_view from, std::string_view to) {
  std::string bytes;
  {
    const std::unique_ptr<input_file> finished = open_read(from);
    if (!finished) return false;
    char buffer[65536];
    for (std::size_t got; (got = finished->read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    if (finished->failed()) return false;
  }
  const HANDLE file = CreateFileW(windows_name(to).c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The old bytes, to be written back should the new ones not go in whole.
  std::string old;
  bool read_whole = true;
  for (;;) {
    char buffer[65536];
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) read_whole = false;
    if (!read_whole || got == 0) break;
    old.append(buffer, got);
  }
  const bool written = read_whole && write_whole(file, bytes);
  if (!written && read_whole) write_whole(file, old);
  CloseHandle(file);
  return written;
}

std::optional<directory_identity> windows_files::identify_directory(std::string_view path) {
  const HANDLE directory = CreateFileW(windows_name(path).c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(directory, &information) &&
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(directory);
  if (!known) return std::nullopt;
  return directory_identity{information.dwVolumeSerialNumber,
                            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

namespace {

class windows_lock : public file_lock {
 public:
  explicit windows_lock(HANDLE file) : file_(file) {}
  ~windows_lock() override { CloseHandle(file_); }

 private:
  HANDLE file_;
};

}  // namespace

lock_attempt windows_files::lock_file(std::string_view path) {
  // Shared for reading and writing, so that another run can open it to try its own lock.
  const HANDLE file = CreateFileW(windows_name(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return {};
  }
  OVERLAPPED at{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return {lock_attempt::outcome::held, std::make_unique<windows_lock>(file)};
  const DWORD error = GetLastError();
  CloseHandle(file);
  const bool busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
  return {busy ? lock_attempt::outcome::busy : lock_attempt::outcome::failed, nullptr};
}

bool windows_files::delete_file(std::string_view path) {
  const std::wstring name = windows_name(path);
  if (DeleteFileW(name.c_str())) return true;
  // What POSIX removes as well: a link to a directory (the link, never what it names) and a file
  // marked read-only.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return RemoveDirectoryW(name.c_str()) != 0;
  if (!(attributes & FILE_ATTRIBUTE_READONLY) || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!SetFileAttributesW(name.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) return false;
  if (DeleteFileW(name.c_str())) return true;
  SetFileAttributesW(name.c_str(), attributes);
  return false;
}

win32_console_device::win32_console_device()
    : output_(GetStdHandle(STD_OUTPUT_HANDLE)), input_(GetStdHandle(STD_INPUT_HANDLE)) {
  DWORD mode = 0;
  output_console_ = output_ != INVALID_HANDLE_VALUE && output_ && GetConsoleMode(output_, &mode);
  input_console_ = input_ != INVALID_HANDLE_VALUE && input_ && GetConsoleMode(input_, &mode);
}

void win32_console_device::write_text(std::wstring_view text) {
  while (!text.empty()) {
    DWORD put = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    if (!WriteConsoleW(output_, text.data(), wanted, &put, nullptr) || put == 0) return;
    text.remove_prefix(put);
  }
}

void win32_console_device::write_terminal_bytes(std::string_view bytes) {
  // Consoles since Windows 10 act on ANSI sequences once asked to; older ones show them.
  DWORD mode = 0;
  if (GetConsoleMode(output_, &mode)) SetConsoleMode(output_, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  if (bytes.empty()) return;
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  write_text(wide);
}

int win32_console_device::attribute() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return GetConsoleScreenBufferInfo(output_, &info) ? info.wAttributes : 7;
}

void win32_console_device::set_attribute(int attribute) {
  SetConsoleTextAttribute(output_, static_cast<WORD>(attribute));
}

int win32_console_device::window_rows() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return 0;
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

void win32_console_device::clear_window() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const SHORT width = info.dwSize.X;
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(width), COORD{0, row}, &done);
    FillConsoleOutputAttribute(output_, info.wAttributes, static_cast<DWORD>(width), COORD{0, row}, &done);
  }
  SetConsoleCursorPosition(output_, COORD{info.srWindow.Left, info.srWindow.Top});
}

void win32_console_device::clear_to_end_of_row() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info) || info.dwCursorPosition.X >= info.dwSize.X) return;
  const DWORD rest = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', rest, info.dwCursorPosition, &done);
  FillConsoleOutputAttribute(output_, info.wAttributes, rest, info.dwCursorPosition, &done);
}

namespace {

// A key press that answers a wait: not its release, not a shift or lock key on its own.
bool answers_wait(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
    case VK_LWIN: case VK_RWIN: return false;
    default: return true;
  }
}

}  // namespace

bool win32_console_device::key_waiting() {
  // The host waits a little here, so a polling loop does not keep a processor busy.
  if (WaitForSingleObject(input_, 50) != WAIT_OBJECT_0) return false;
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputW(input_, &record, 1, &count) || count == 0) return false;
    if (answers_wait(record)) return true;
    ReadConsoleInputW(input_, &record, 1, &count);  // a mouse move, a resize, a key let go
  }
}

int win32_console_device::read_key() {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &count)) return 0;
    if (count == 0 || !answers_wait(record)) continue;
    // A key without a character (an arrow, a function key) reads as 0, as DOS gives its first byte.
    const std::optional<unsigned char> byte = cp437_byte(record.Event.KeyEvent.uChar.UnicodeChar);
    return byte ? *byte : 0;
  }
}

void win32_console_device::write_bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(output_, bytes.data(), wanted, &put, nullptr) || put == 0) return;
    bytes.remove_prefix(put);
  }
}

date_time windows_clock::now() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return date_time{local.wYear, local.wMonth, local.wDay, local.wDayOfWeek, local.wHour, local.wMinute, local.wSecond};
}

void windows_clock::wait_seconds(int seconds) { Sleep(static_cast<DWORD>(seconds) * 1000); }
void windows_clock::wait_milliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::optional<std::string> windows_environment::get(std::string_view name) {
  const std::optional<std::wstring> value = variable(wide_text(name));
  if (!value) return std::nullopt;
  return cp437_or_question_marks(*value);
}

void windows_environment::desqview_time_release() { Sleep(0); }
void windows_environment::windows_time_release() { Sleep(0); }
