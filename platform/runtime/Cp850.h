#pragma once
// Code page 850 to and from UTF-8, through iconv. The run-time's short strings and the tools use
// it alike; it needs nothing of Qt, so the tools stay small.

#include <string>
#include <string_view>

// A character that the other side lacks (or a malformed sequence) becomes '?'.
std::string Cp850ToUtf8(std::string_view cp850);
std::string Utf8ToCp850(std::string_view utf8);
// Whether every character of the text has a code page 850 form, so that it goes there and back
// unchanged (a malformed sequence has none).
bool Utf8FitsCp850(std::string_view utf8);

// UTF-8 in another character set that iconv knows by that name (a locale's, say); a character
// that the set lacks becomes '?'. Unknown sets get the text unchanged.
std::string Utf8ToCharset(std::string_view utf8, const char* charset);
