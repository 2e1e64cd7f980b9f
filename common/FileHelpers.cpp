#include "FileHelpers.h"

#include "TextFile.h"

#include <string>

namespace {

// A code left pending by an earlier unchecked file operation (a batch file written without
// asking) must not be taken for the result of the operation that follows.
void forgetPendingError() {
    LastIoError();
}

} // namespace

bool FileIsPresent(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    forgetPendingError();
    OpenFile(file, 1);
    if (LastIoError() != 0) return false;
    CloseFile(file);
    return true;
}

ShortString StripTrailingBackslash(const ShortString& path) {
    if (path.empty() || path.bytes().back() != '\\') return path;
    return ShortString::fromCp850(std::string_view(path.bytes()).substr(0, path.length() - 1));
}

std::int32_t FileSizeOf(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    forgetPendingError();
    OpenFile(file, 1);
    if (LastIoError() != 0) return -1;
    const std::int32_t size = OpenFileSize(file);
    CloseFile(file);
    return size;
}

ShortString FileSizeText(const ShortString& fileName) {
    return ShortString(std::to_string(FileSizeOf(fileName)));
}

bool EraseFile(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    forgetPendingError();
    DeleteFile(file);
    return LastIoError() == 0;
}
