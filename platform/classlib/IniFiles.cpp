/*
 * Maps each settings operation onto one call of the profile store, passing names and values as
 * their bytes and reading text back as code page 850; only opening and writing raise.
 */
#include "IniFiles.h"

#include "ProfileStore.h"
#include "ProgramInfo.h"
#include "Strings.h"

#include <array>
#include <vector>

namespace {

// The value buffer counts its terminating zero, so a value reads back with at most 254 bytes.
constexpr std::size_t ValueBufferSize = 255;

} // namespace

TIniFile::TIniFile(const ShortString& fileName) : store_(ProfileStore::Open(SystemPath(fileName))) {
    if (!store_) throw EIniFileError("Cannot open ini-file.");
}

TIniFile::~TIniFile() = default;

ShortString TIniFile::ReadString(const ShortString& section, const ShortString& key,
                                 const ShortString& def) {
    std::array<char, ValueBufferSize> buffer{};
    store_->QueryString(section.bytes(), key.bytes(), def.bytes(), buffer.data(), buffer.size());
    return ShortString::fromCp850(buffer.data()); // up to the first zero byte
}

bool TIniFile::ReadBool(const ShortString& section, const ShortString& key, bool def) {
    // The default goes in as 1 or 0; any non-zero stored integer, such as 2, reads as true.
    return store_->QueryInt(section.bytes(), key.bytes(), def ? 1 : 0) != 0;
}

void TIniFile::ReadSection(const ShortString& section, TStrings& list) {
    std::size_t size = 0;
    // Nothing is appended when the size query fails or the section has no keys.
    if (!store_->QueryKeyListSize(section.bytes(), size) || size == 0) return;
    std::vector<char> buffer(size, '\0');
    store_->QueryKeyList(section.bytes(), buffer.data(), buffer.size());
    buffer.back() = '\0'; // the list may have grown in between and been cut
    // The list holds zero-terminated names ended by an empty one: "A\0BC\0\0" adds "A", then "BC",
    // then stops.
    for (std::size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
        const std::string_view name(buffer.data() + at);
        list.Add(ShortString::fromCp850(name));
        at += name.size() + 1;
    }
}

void TIniFile::WriteString(const ShortString& section, const ShortString& key,
                           const ShortString& value) {
    if (!store_->WriteString(section.bytes(), key.bytes(), value.bytes()))
        throw EIniFileError("Write Error.");
}

void TIniFile::WriteBool(const ShortString& section, const ShortString& key, bool value) {
    // Stored as text, so ReadBool reads it back through the integer query.
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(const ShortString& section, const ShortString& key) {
    store_->DeleteKey(section.bytes(), key.bytes());
}
