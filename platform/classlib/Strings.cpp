/*
 * Gives TStringList bounds-checked access and gives every TStrings its file loading and saving.
 * LoadFromFile reads the whole file as bytes and splits it at line ends. Only then does it clear
 * the list and add the lines through AddAll, so a failed open or read raises while the old entries
 * are still in place. SaveToFile joins the entries with CR LF and hands the bytes to
 * ReplaceFileContent.
 */
#include "Strings.h"

#include "Errors.h"
#include "FileRules.h"
#include "ProgramInfo.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

namespace {

[[noreturn]] void OutOfRange(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A line longer than an entry holds goes into several entries of 255 bytes, so nothing is lost.
void AddLine(std::vector<ShortString>& lines, std::string_view line) {
    // A do-while loop, so an empty line still becomes one empty entry; a 600-byte line becomes
    // entries of 255, 255 and 90 bytes.
    do {
        const std::string_view part = line.substr(0, ShortString::MaxLength);
        lines.push_back(ShortString::fromCp850(part));
        line.remove_prefix(part.size());
    } while (!line.empty());
}

} // namespace

ShortString TStringList::Get(int index) const {
    if (index < 0 || index >= Count()) OutOfRange(index);
    return items_[static_cast<std::size_t>(index)];
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) OutOfRange(index);
    items_.erase(items_.begin() + index);
}

void TStrings::LoadFromFile(const ShortString& fileName) {
    const std::string path = SystemPath(fileName);
    // Cleared so that a value left from an earlier call is not reported; when the stream sets
    // none, EIO is reported.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw EFOpenError("Cannot open file " + path + ": " + SystemErrorText(errno ? errno : EIO));
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    if (file.bad())
        throw EFOpenError("Cannot read file " + path + ": " + SystemErrorText(errno ? errno : EIO));

    const std::string_view text(bytes);
    std::vector<ShortString> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Ctrl-Z ends a line as CR or LF does: "a\r\nb\x1a" gives "a" and "b", and "a\n\nb" gives
        // "a", "" and "b".
        if (c != '\r' && c != '\n' && c != '\x1a') continue;
        AddLine(lines, text.substr(start, i - start));
        // CR LF is taken as one line end; "\n\r" counts as two ends, with an empty line between
        // them.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too; a file ending in a line end adds no empty entry.
    if (start < text.size()) AddLine(lines, text.substr(start));
    Clear();
    AddAll(lines);
}

void TStrings::AddAll(const std::vector<ShortString>& texts) {
    for (const ShortString& text : texts)
        Add(text);
}

void TStrings::SaveToFile(const ShortString& fileName) const {
    std::string bytes;
    for (int i = 0; i < Count(); ++i) {
        // Get is virtual, so this writes whatever list the subclass holds, as raw bytes.
        bytes += Get(i).bytes();
        bytes += "\r\n";
    }
    const std::string path = SystemPath(fileName);
    // A link at the name is replaced, never written through: whoever planted it would have the
    // list written over a file of their choosing.
    if (const int code = ReplaceFileContent(path, bytes, LinkAtPath::Replace))
        throw EFCreateError("Cannot create file " + path + ": " + SystemErrorText(code));
}
