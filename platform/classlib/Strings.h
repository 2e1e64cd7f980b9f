#pragma once
// A list of short strings, as the controls' item lists and the settings file's key lists use it.

#include "ShortString.h"

#include <vector>

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual ShortString Get(int index) const = 0; // raises EListError when out of range
    virtual void Add(const ShortString& text) = 0;
    virtual void Delete(int index) = 0; // raises EListError when out of range
    virtual void Clear() = 0;

    ShortString operator[](int index) const { return Get(index); }

    // Replaces the entries by the lines of a file: a line ends at CR LF, lone CR, lone LF or
    // Ctrl-Z (skipped); a last line without an end counts; nothing follows a final line end.
    // Raises EFOpenError, with the path and the system's reason, when it cannot be read.
    void LoadFromFile(const ShortString& fileName);
    // One line per entry, each ended by CR LF; the file is replaced atomically. Raises
    // EFCreateError, with the path and the system's reason, when the file cannot be created or
    // is read-only (its owner-write bit off, also for root); the old file then stays as it was.
    void SaveToFile(const ShortString& fileName) const;

protected:
    // Adds the texts at the end, in order; a list that can take many entries at once cheaper
    // than one by one overrides it.
    virtual void AddAll(const std::vector<ShortString>& texts);
};

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(items_.size()); }
    ShortString Get(int index) const override;
    void Add(const ShortString& text) override { items_.push_back(text); }
    void Delete(int index) override;
    void Clear() override { items_.clear(); }

private:
    std::vector<ShortString> items_;
};
