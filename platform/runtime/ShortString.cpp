/*
 * Holds code page 850 text as raw bytes and cuts it at 255 bytes. The UTF-8 and QString
 * constructors convert the text before cutting it, while fromCp850 cuts the bytes as they are.
 * Pos, Copy and Delete count positions from 1 and work on these bytes, which are characters one by
 * one.
 */
#include "ShortString.h"

#include <algorithm>
#include <array>

namespace {

// Cutting bytes never splits a character, since code page 850 uses one byte for each.
std::string cut(std::string bytes) {
    if (bytes.size() > ShortString::MaxLength) bytes.resize(ShortString::MaxLength);
    return bytes;
}

// Every code page 850 character is one UTF-16 unit, so a text goes to a QString unit by unit
// through a table made once.
const std::array<QChar, 256>& qcharOfEachByte() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> units;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString character = QString::fromStdString(Cp850ToUtf8(std::string_view(&c, 1)));
            // A byte that does not convert to exactly one UTF-16 unit shows as '?'.
            units[byte] = character.size() == 1 ? character.front() : QChar(u'?');
        }
        return units;
    }();
    return table;
}

} // namespace

ShortString::ShortString(std::string_view utf8) : bytes_(cut(Utf8ToCp850(utf8))) {}

// toStdString gives UTF-8, which the string_view constructor converts.
ShortString::ShortString(const QString& text) : ShortString(std::string_view(text.toStdString())) {}

ShortString ShortString::fromCp850(std::string_view bytes) {
    ShortString s;
    s.bytes_ = cut(std::string(bytes));
    return s;
}

std::string ShortString::toUtf8() const {
    return Cp850ToUtf8(bytes_);
}

QString ShortString::toQString() const {
    const auto& table = qcharOfEachByte();
    QString out(static_cast<qsizetype>(bytes_.size()), Qt::Uninitialized);
    std::transform(bytes_.begin(), bytes_.end(), out.begin(),
                   [&table](char c) { return table[static_cast<unsigned char>(c)]; });
    return out;
}

ShortString& ShortString::operator+=(const ShortString& other) {
    // Only the room that is left is appended: 250 bytes plus 10 more keep 5 of them; the min keeps
    // the room from wrapping below zero.
    bytes_.append(other.bytes_, 0, MaxLength - std::min(MaxLength, bytes_.size()));
    return *this;
}

bool HoldsAsShortString(const QString& text) {
    const std::string cp850 = Utf8ToCp850(text.toStdString());
    // Comparing the round trip with the original catches characters that the conversion replaced.
    return cp850.size() <= ShortString::MaxLength && Cp850ToUtf8(cp850) == text.toStdString();
}

TextFit FitOfSystemText(std::string_view utf8) {
    if (!Utf8FitsCp850(utf8)) return TextFit::NotCp850;
    return Utf8ToCp850(utf8).size() > ShortString::MaxLength ? TextFit::TooLong : TextFit::Fits;
}

int Pos(const ShortString& needle, const ShortString& text) {
    if (needle.empty()) return 0;
    std::size_t at = text.bytes().find(needle.bytes());
    // A match at byte offset 0 becomes position 1, so 0 can stand for "not found".
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

ShortString Copy(const ShortString& text, int index, int count) {
    const int length = static_cast<int>(text.length());
    // An index below 1 moves to 1 without shortening count: Copy("ABCDE", 0, 2) gives "AB".
    if (index < 1) index = 1;
    if (count <= 0 || index > length) return {};
    // count is cut to what remains: Copy("ABCDE", 4, 10) gives "DE".
    count = std::min(count, length - index + 1);
    return ShortString::fromCp850(std::string_view(text.bytes()).substr(index - 1, count));
}

void Delete(ShortString& text, int index, int count) {
    const int length = static_cast<int>(text.length());
    // Unlike Copy, Delete does nothing when the index is below 1.
    if (index < 1 || index > length || count <= 0) return;
    count = std::min(count, length - index + 1);
    std::string bytes = text.bytes();
    bytes.erase(index - 1, count);
    text = ShortString::fromCp850(bytes);
}
