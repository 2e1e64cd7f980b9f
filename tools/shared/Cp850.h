#pragma once
// Code page 850 to and from UTF-8 for the tools. The suite's programs write their batch files and
// read the tools' output in code page 850; terminals and file names here are UTF-8.

#include <string>
#include <string_view>

namespace tools {

// A byte sequence that the other side lacks becomes '?'.
std::string Cp850ToUtf8(std::string_view cp850);
std::string Utf8ToCp850(std::string_view utf8);

} // namespace tools
