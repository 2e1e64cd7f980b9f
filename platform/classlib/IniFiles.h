#pragma once
// TIniFile: the settings file "VNDL.INI" as the programs use it. Every operation goes to the file
// at once; nothing is cached and nothing is written on release.

#include "ShortString.h"

#include <memory>
#include <stdexcept>

class ProfileStore;
class TStrings;

class EIniFileError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

class TIniFile {
public:
    // Opens the file, creating it when missing; a relative name counts from the current
    // directory. Raises EIniFileError("Cannot open ini-file.").
    explicit TIniFile(const ShortString& fileName);
    ~TIniFile(); // closes the file

    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The stored value, cut to 254 characters; def when the section or key is missing.
    ShortString ReadString(const ShortString& section, const ShortString& key,
                           const ShortString& def);
    // True when the stored value reads as an integer other than 0; def when missing.
    bool ReadBool(const ShortString& section, const ShortString& key, bool def);
    // Appends the section's key names, in the order first written; the list is not cleared.
    void ReadSection(const ShortString& section, TStrings& list);
    // Creates or replaces the key. Raises EIniFileError("Write Error.").
    void WriteString(const ShortString& section, const ShortString& key, const ShortString& value);
    // Writes "1" or "0". Raises EIniFileError("Write Error.").
    void WriteBool(const ShortString& section, const ShortString& key, bool value);
    // Removes the key; a missing key and a failure go unreported.
    void DeleteKey(const ShortString& section, const ShortString& key);

private:
    std::unique_ptr<ProfileStore> store_;
};
