/*
 * Builds and reads the "number:device:inode" value that hands a batch file's descriptor to the
 * command processor. BatchHandoffValue writes the value from fstat of an open descriptor.
 * TakeHandedBatch reads the variable once and removes it, then parses the three fields in order
 * with takeNumber. It compares them with fstat of the named descriptor, so a descriptor number now
 * open on some other file is refused.
 */
#include "BatchHandoff.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace {

// One decimal number up to the next ':' (or the end), no sign and no blanks.
template <typename Number> bool takeNumber(std::string_view& text, Number& number) {
    // With no ':' find gives npos, so min makes the whole rest the number: for "12" end is 2.
    const std::size_t end = std::min(text.find(':'), text.size());
    const std::string_view digits = text.substr(0, end);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto [rest, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || rest != digits.data() + digits.size()) return false;
    // Drops the ':' as well, so for "3:7" the text left is "7".
    text.remove_prefix(end == text.size() ? end : end + 1);
    return true;
}

} // namespace

std::string BatchHandoffValue(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(fd) + ":" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

HandedBatch TakeHandedBatch() {
    const char* set = std::getenv(BatchHandoffVariable);
    if (!set) return {};
    const std::string value = set;
    ::unsetenv(BatchHandoffVariable);

    std::string_view text = value;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    const std::string named = std::string(BatchHandoffVariable) + "=" + value;
    // For "3:7:9:" the third takeNumber consumes the last ':' and leaves text empty, so the
    // trailing ':' is caught by checking the value's last character.
    if (!takeNumber(text, fd) || !takeNumber(text, device) || !takeNumber(text, inode) ||
        !text.empty() || value.back() == ':')
        return {HandedBatch::Refused, -1,
                named + " is not the number, device and inode of an open batch file"};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {HandedBatch::Refused, -1,
                named + ": the batch file handed to this session did not arrive (descriptor " +
                    std::to_string(fd) + " is not open)"};
    if (!S_ISREG(st.st_mode) || st.st_dev != device || st.st_ino != inode)
        return {HandedBatch::Refused, -1,
                named + ": descriptor " + std::to_string(fd) +
                    " is another file than the batch file handed to this session"};
    return {HandedBatch::Handed, fd, {}};
}
