#include "platform/child_process.h"

#include <windows.h>

#include <string>

namespace {

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

// One word of a command line as the C runtime's start-up code splits it again.
void append_quoted(std::wstring& line, const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

}  // namespace

const bool child_output_follows_locale = false;
const bool open_files_block_replacing = true;

child_result run_child_process(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment) {
  child_result result;
  const std::wstring application = wide(program);
  std::wstring command_line;
  append_quoted(command_line, application);
  for (const std::string& argument : arguments) {
    command_line += L' ';
    append_quoted(command_line, wide(argument));
  }
  // No program starts on Windows without these; the test's own environment stays out otherwise.
  std::map<std::wstring, std::wstring> variables;
  for (const wchar_t* name : {L"SystemRoot", L"SystemDrive", L"windir"}) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    if (length > 0 && length < MAX_PATH) variables[name] = value;
  }
  for (const auto& [name, value] : environment) variables[wide(name)] = wide(value);
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  block += L'\0';

  SECURITY_ATTRIBUTES shared{sizeof shared, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &shared, 0)) {
    result.output = "no pipe for " + program + ": Windows error " + std::to_string(GetLastError());
    return result;
  }
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &shared, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE errors = inheritable(GetStdHandle(STD_ERROR_HANDLE));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = write_end;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // Under wine a start can fail for a moment while many programs start at once: a few more tries,
  // and where none works, the reason in place of the output, so a failed test says it.
  bool started = false;
  DWORD failure = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(static_cast<DWORD>(100 * attempt));
    started = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process);
    if (!started) failure = GetLastError();
  }
  if (!started) result.output = program + " did not start: Windows error " + std::to_string(failure);
  CloseHandle(write_end);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (errors) CloseHandle(errors);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) result.output.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status)) {
      result.status = static_cast<int>(status);
    } else {
      result.output += "\n(no exit status: Windows error " + std::to_string(GetLastError()) + ")";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(read_end);
  return result;
}

void set_process_variable(std::string_view name, const std::optional<std::string>& value) {
  SetEnvironmentVariableW(wide(name).c_str(), value ? wide(*value).c_str() : nullptr);
}

void kill_this_process() {
  TerminateProcess(GetCurrentProcess(), 137);
  ExitProcess(137);
}
