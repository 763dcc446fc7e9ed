#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <map>

TEST(WindowsPath, DrivesSeparatorsAndTheDriveMap) {
  // HITBO_DRIVE_C set, as for a board inside a DOSBox-X mount folder; D: not mapped.
  const std::map<char, std::wstring> map = {{'C', L"D:\\DOSBOX\\C"}, {'E', L"E:\\BOARDS\\"}, {'F', L""}};
  const auto mapped = [&](char drive) -> std::optional<std::wstring> {
    const auto found = map.find(drive);
    if (found == map.end()) return std::nullopt;
    return found->second;
  };
  struct row { const char* path; const wchar_t* host; };
  const row rows[] = {
      {"C:\\RA\\CONFIG.RA", L"D:\\DOSBOX\\C\\RA\\CONFIG.RA"},  // the map wins over the native drive
      {"c:/ra/config.ra", L"D:\\DOSBOX\\C\\ra\\config.ra"},    // either separator, either case
      {"C:RA\\FILES.RA", L"D:\\DOSBOX\\C\\RA\\FILES.RA"},
      {"E:\\FILES\\", L"E:\\BOARDS\\FILES"},                  // the map's own separator is not doubled
      {"D:\\RA\\TXT\\HITBO.ASC", L"D:\\RA\\TXT\\HITBO.ASC"},  // native where nothing maps the drive
      {"d:/ra//txt/", L"D:\\ra\\txt"},
      {"F:\\RA", L"F:\\RA"},                                  // an empty value maps nothing
      {"D:RA", L"D:RA"},                                      // from the drive's current folder
      {"D:\\", L"D:\\"},
      {"\\RA\\CONFIG.RA", L"\\RA\\CONFIG.RA"},                // the current drive's root
      {"RA/CONFIG.RA", L"RA\\CONFIG.RA"},                     // the current folder
      {"\\\\SERVER\\BBS\\RA", L"\\\\SERVER\\BBS\\RA"},        // a network share
      {"", L"."},
      {"D:\\RA\\CAF\x82.TXT", L"D:\\RA\\CAF\u00e9.TXT"},      // code page 437 names as Unicode
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(std::wstring(r.host), windows_path(r.path, mapped));
  }
}

TEST(WindowsPath, UnicodeNamesAndCodePage437) {
  EXPECT_EQ(std::optional<std::string>("\xda\xc4\xbf Caf\x82"), cp437_text(L"\u250c\u2500\u2510 Caf\u00e9"));
  EXPECT_EQ(std::nullopt, cp437_text(L"10 \u20ac"));  // the euro sign has no byte
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(std::optional<std::string>(text), cp437_text(wide_text(text))) << byte;
  }
}
