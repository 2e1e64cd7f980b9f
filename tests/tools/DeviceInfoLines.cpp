/*
 * Splits a file into its first four lines and cuts them into seven device values. Each value is
 * found by a fixed offset or a searched marker, and the helpers clamp every cut, so a missing
 * marker yields an empty value, not an error.
 */
#include "DeviceInfoLines.h"

#include "ToolRun.h"

namespace {

// Position counted from 1; 0 when absent.
int pos(const std::string& needle, const std::string& text) {
    const std::size_t at = text.find(needle);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Counts of zero or less do nothing; counts past the end empty the text.
void removeFirst(std::string& text, int count) {
    if (count > 0)
        text.erase(0, std::min<std::size_t>(static_cast<std::size_t>(count), text.size()));
}

std::string first(const std::string& text, int count) {
    return count <= 0 ? std::string() : text.substr(0, static_cast<std::size_t>(count));
}

} // namespace

std::array<std::string, 4> FirstFourLines(const std::filesystem::path& file) {
    std::array<std::string, 4> lines;
    const std::string bytes = ReadFile(file);
    std::size_t at = 0;
    for (std::string& line : lines) {
        if (at >= bytes.size()) break;
        // Lines end at CR, LF or CR LF; the last line runs to the end of the bytes.
        const std::size_t end = bytes.find_first_of("\r\n", at);
        line = bytes.substr(at, std::min<std::size_t>(end, bytes.size()) - at).substr(0, 255);
        at = end == std::string::npos ? bytes.size() : end;
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    return lines;
}

DeviceInfo TakeApart(const std::array<std::string, 4>& lines) {
    DeviceInfo info;
    std::string w = lines[0];
    removeFirst(w, 13);
    // Default line: the blank after "1343484" is at 8, so 7 bytes are kept.
    info.rom = first(w, pos(" ", w) - 1);
    removeFirst(w, pos("and", w) + 3);
    // Cutting one before "bytes" keeps the blank, giving "2097152 ".
    info.ram = first(w, pos("bytes", w) - 1);
    removeFirst(w, pos("(", w));
    info.free = first(w, pos(" ", w) - 1);
    w = lines[1];
    removeFirst(w, pos("d ", w) + 2);
    info.card = first(w, pos(", ", w) - 2);
    removeFirst(w, pos("by ", w) + 3);
    info.maker = first(w, pos(".", w) - 2);
    w = lines[2];
    removeFirst(w, 11);
    info.user = w;
    w = lines[3];
    removeFirst(w, 7);
    info.id = w;
    return info;
}
