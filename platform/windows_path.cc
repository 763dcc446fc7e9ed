#include "platform/windows_path.h"

#include "platform/cp437.h"
#include "platform/dos_path.h"

std::wstring wide_text(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    wide += static_cast<wchar_t>(byte < 0x80 ? char32_t{byte} : cp437_glyph(byte));
  }
  return wide;
}

std::optional<std::string> cp437_text(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t c : text) {
    const std::optional<unsigned char> byte = cp437_byte(static_cast<char32_t>(c));
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

std::wstring windows_path(std::string_view path, const std::function<std::optional<std::wstring>(char)>& mapped_drive) {
  const bool network = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
  const dos_path_parts parts = split_dos_path(path);
  std::wstring host;
  // Only a drive-relative path ("C:RA", from the drive's current folder) joins its first
  // component to the drive without a separator.
  bool drive_relative = false;
  if (parts.drive) {
    const std::optional<std::wstring> folder = mapped_drive(*parts.drive);
    if (folder && !folder->empty()) {
      host = *folder;
    } else {
      host = {static_cast<wchar_t>(*parts.drive), L':'};
      if (parts.rooted) host += L'\\';
      drive_relative = !parts.rooted;
    }
  } else if (network) {
    host = L"\\\\";
  } else if (parts.rooted) {
    host = L"\\";
  }
  for (const std::string& component : parts.components) {
    const bool joined = host.empty() || host.back() == L'\\' || host.back() == L'/' || (drive_relative && host.size() == 2);
    if (!joined) host += L'\\';
    host += wide_text(component);
  }
  if (host.empty()) host = L".";
  return host;
}
