// Windows: UTF-8 text to the UTF-16 of the wide API calls and back, with
// MultiByteToWideChar and WideCharToMultiByte in the UTF-8 code page.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Ill-formed UTF-8 turns into U+FFFD, as Windows itself converts it.
std::wstring wideFromUtf8(const std::string& utf8);
// A lone surrogate half turns into U+FFFD.
std::string utf8FromWide(const std::wstring& wide);
// The command-line arguments after the program name, each narrowed to UTF-8.
std::vector<std::string> narrowArguments(int argc, const wchar_t* const* argv);

}  // namespace platform
