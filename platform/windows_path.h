#pragma once
// How the program's path texts meet the file names of a Windows host: drive letters and both
// separators are native there, and names are Unicode. Kept free of the Windows headers, so that
// every build can test it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Code page 437 text as Unicode: ASCII as it is, every other byte through the glyph table.
std::wstring wide_text(std::string_view text);
// Unicode text as code page 437 bytes; nothing when a character has no byte there.
std::optional<std::string> cp437_text(std::wstring_view text);

// The Windows path a path text names: "C:\RA\FILES.RA" and "c:/ra/files.ra" alike name the file
// C:\RA\FILES.RA, each "/" becoming "\". Where `mapped_drive` gives a folder for the path's drive
// letter (a non-empty HITBO_DRIVE_x), the path lies in that folder instead, as on every host. A
// path without a drive letter stays relative to the current drive or folder, as Windows takes it.
std::wstring windows_path(std::string_view path, const std::function<std::optional<std::wstring>(char)>& mapped_drive);
