#include "BatchText.h"

#include "FileHelpers.h"
#include "ProgramInfo.h"

#include <algorithm>
#include <string>

bool HasControlCharacter(const ShortString& text) {
    return std::any_of(text.bytes().begin(), text.bytes().end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

bool CarriesCommandSyntax(const ShortString& text, bool blankAllowed) {
    constexpr std::string_view syntax = "<>|&\"%^";
    return HasControlCharacter(text) ||
           std::any_of(text.bytes().begin(), text.bytes().end(), [&](char ch) {
               return (ch == ' ' && !blankAllowed) || syntax.find(ch) != std::string_view::npos;
           });
}

bool SplitsOrCarriesCommandSyntax(const ShortString& argument) {
    const std::string& bytes = argument.bytes();
    const std::size_t first = bytes.find_first_not_of(' ');
    if (first == std::string::npos) return false; // blanks only: no argument at all
    const std::size_t last = bytes.find_last_not_of(' ');
    return CarriesCommandSyntax(ShortString::fromCp850(bytes.substr(first, last - first + 1)),
                                false);
}

std::string QuotedArgument(std::string_view bytes) {
    std::string quoted = "\"";
    for (char c : bytes) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

namespace {

// vndl-cmd's CD takes the rest of its line after the blanks that follow CD, trailing blanks
// included, and takes off double quotes around all of it. So a directory reads back as written
// unless it is empty (CD alone only shows where it is), begins with a blank, or stands in quotes.
bool CdReadsBackWhole(const std::string& directory) {
    if (directory.empty() || directory.front() == ' ') return false;
    return !(directory.size() >= 2 && directory.front() == '"' && directory.back() == '"');
}

} // namespace

ShortString CdDirectory(const ShortString& programDir) {
    const ShortString directory = StripTrailingBackslash(programDir);
    if (directory.empty() && !programDir.empty()) return "/";
    return directory;
}

bool ProgramDirFitsBatch(const ShortString& programDir, const ShortString& batchFileName) {
    const std::size_t startArgument = 3 + programDir.length() + batchFileName.length();
    return !HasControlCharacter(programDir) && startArgument <= ShortString::MaxLength &&
           CdReadsBackWhole(CdDirectory(programDir).bytes());
}

bool WriteBatchFile(const ShortString& fileName, std::span<const ShortString> lines,
                    FileHandle& batch) {
    std::string bytes;
    for (const ShortString& line : lines)
        bytes += line.bytes() + "\r\n";
    return ReplaceFileContent(SystemPath(fileName), bytes, LinkAtPath::Replace, &batch) == 0;
}
