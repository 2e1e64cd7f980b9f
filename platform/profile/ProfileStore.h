#pragma once
// The settings store behind "VNDL.INI": sections of keys with text values, kept in one SQLite
// database file. Names and values are byte strings, compared exactly; a section lists its keys in
// the order they were first written. Every call goes to the file at once (nothing is cached), and
// a write is in the file when it returns. Several processes may use one file at the same time: a
// busy file is waited for a few seconds before a call gives up.
//
// The calls follow the shape of a classic profile interface: strings are copied into the caller's
// buffer, whose size counts the terminating zero, and a section's key list comes as one buffer
// of zero-ended names closed by an empty name.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class ProfileStore {
public:
    // Opens the store in the file at path (system form; a relative path counts from the current
    // directory at this moment), creating the file when it is missing; an existing empty file
    // becomes an empty store. Returns nothing when the file cannot be opened for reading and
    // writing or is read-only (its owner-write bit off, also for root), when its folder cannot
    // be written, when it is not such a store, or when SQLite's full integrity check finds it
    // damaged; a file that is refused is left as it was.
    static std::unique_ptr<ProfileStore> Open(const std::string& path);
    ~ProfileStore(); // closes the file

    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Copies the key's value, or def when the section or key is missing or the file cannot be
    // read, into buffer: at most size - 1 bytes, then a zero. Returns the bytes copied.
    std::size_t QueryString(std::string_view section, std::string_view key, std::string_view def,
                            char* buffer, std::size_t size);
    // The value's leading decimal integer (after blanks, with an optional sign; 0 when it has
    // none, clamped to the range of long), or def when the section or key is missing.
    long QueryInt(std::string_view section, std::string_view key, long def);
    // The size in bytes of the section's key list: every name with its zero, then one zero more;
    // 0 when the section has no keys. False when the file cannot be read.
    bool QueryKeyListSize(std::string_view section, std::size_t& size);
    // Fills buffer with the section's key list (see QueryKeyListSize), cut to size bytes.
    // Returns the bytes written.
    std::size_t QueryKeyList(std::string_view section, char* buffer, std::size_t size);
    // Creates the section and key as needed or replaces the value. False when the write failed.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key; a missing key is no error. False when the write failed.
    bool DeleteKey(std::string_view section, std::string_view key);

private:
    explicit ProfileStore(sqlite3* db) : db_(db) {}
    bool prepare();

    sqlite3* db_;
    sqlite3_stmt* selectValue_ = nullptr;
    sqlite3_stmt* selectKeys_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};
