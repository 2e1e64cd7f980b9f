#pragma once
// A short string: at most 255 bytes of code page 850 text. Assigning and joining cut longer
// results at 255 bytes without an error, as the programs expect of every path, line and text.

#include "Cp850.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

class ShortString {
public:
    static constexpr std::size_t MaxLength = 255;

    ShortString() = default;
    // Text of the program itself (source literals, Qt texts) is UTF-8 and converted here.
    ShortString(const char* utf8) : ShortString(std::string_view(utf8)) {}
    ShortString(std::string_view utf8);
    ShortString(const QString& text);

    // Bytes that already are code page 850 (files, batch lines), taken as they are.
    static ShortString fromCp850(std::string_view bytes);

    const std::string& bytes() const { return bytes_; }
    std::size_t length() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    char operator[](std::size_t index) const { return bytes_[index]; }

    std::string toUtf8() const;
    QString toQString() const;

    ShortString& operator+=(const ShortString& other);
    friend ShortString operator+(ShortString left, const ShortString& right) {
        return left += right;
    }
    friend bool operator==(const ShortString&, const ShortString&) = default;

private:
    std::string bytes_;
};

// Whether the text becomes a short string whole: every character held by code page 850 and at
// most 255 bytes. A name that does not would silently become another name.
bool HoldsAsShortString(const QString& text);

// Whether a text of the system (UTF-8: a file name, an argument) becomes a short string whole.
// Where it does not, converting it would give another text, and with a name another file.
enum class TextFit {
    Fits,
    NotCp850,  // a character that code page 850 cannot hold, or bytes that are no UTF-8
    TooLong,   // more than 255 bytes in code page 850
    Backslash, // a name holding a '\' of its own, which would separate folders (FitOfSystemName)
};
TextFit FitOfSystemText(std::string_view utf8);

// Position of the first occurrence of needle in text, counted from 1; 0 when it does not occur.
int Pos(const ShortString& needle, const ShortString& text);
// count characters from index (counted from 1); out-of-range parts are simply left out.
ShortString Copy(const ShortString& text, int index, int count);
// Removes count characters from index (counted from 1); out-of-range parts are ignored.
void Delete(ShortString& text, int index, int count);
