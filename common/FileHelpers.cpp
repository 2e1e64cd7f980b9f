#include "FileHelpers.h"

#include "TextFile.h"

#include <string>

bool FileIsPresent(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    ClearIoError();
    OpenFile(file, 1);
    if (LastIoError() != 0) return false;
    CloseFile(file);
    ClearIoError(); // the close is not looked at
    return true;
}

ShortString StripTrailingBackslash(const ShortString& path) {
    if (path.empty() || path.bytes().back() != '\\') return path;
    return ShortString::fromCp850(std::string_view(path.bytes()).substr(0, path.length() - 1));
}

std::int32_t FileSizeOf(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    ClearIoError();
    OpenFile(file, 1);
    if (LastIoError() != 0) return -1;
    const std::int32_t size = OpenFileSize(file); // -1 for a size past 32 bits
    CloseFile(file);
    ClearIoError(); // the size's and the close's own errors are not looked at
    return size;
}

ShortString FileSizeText(const ShortString& fileName) {
    return ShortString(std::to_string(FileSizeOf(fileName)));
}

bool EraseFile(const ShortString& fileName) {
    TextFile file;
    AssignFile(file, fileName);
    ClearIoError();
    DeleteFile(file);
    return LastIoError() == 0;
}
