#include "ShortString.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

std::string convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not representable or malformed: one '?' for the offending byte sequence.
            out.push_back('?');
            std::size_t skip = 1;
            if (std::string_view(from) == "UTF-8")
                while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

std::string cut(std::string bytes) {
    if (bytes.size() > ShortString::MaxLength) bytes.resize(ShortString::MaxLength);
    return bytes;
}

// Code page 850 has one character per byte and no state, so a text converts byte by byte: each
// byte's UTF-8 form is converted once, at first use, instead of opening a converter per text.
class Cp850Table {
public:
    Cp850Table() {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            utf8_[byte] = convert("UTF-8", "CP850", std::string_view(&c, 1));
            const QString character = QString::fromStdString(utf8_[byte]);
            utf16_[byte] = character.size() == 1 ? character.front() : QChar();
            oneUnitEach_ = oneUnitEach_ && character.size() == 1;
        }
    }
    std::string toUtf8(std::string_view cp850) const {
        std::string out;
        out.reserve(cp850.size() * 2);
        for (const char c : cp850)
            out += utf8_[static_cast<unsigned char>(c)];
        return out;
    }
    QString toQString(std::string_view cp850) const {
        if (!oneUnitEach_) return QString::fromStdString(toUtf8(cp850));
        QString out(static_cast<qsizetype>(cp850.size()), Qt::Uninitialized);
        QChar* to = out.data();
        for (const char c : cp850)
            *to++ = utf16_[static_cast<unsigned char>(c)];
        return out;
    }

private:
    std::string utf8_[256];
    QChar utf16_[256];
    bool oneUnitEach_ = true; // every character is one UTF-16 unit (so it is for code page 850)
};

const Cp850Table& cp850Table() {
    static const Cp850Table table;
    return table;
}

} // namespace

std::string Cp850ToUtf8(std::string_view cp850) {
    return cp850Table().toUtf8(cp850);
}
std::string Utf8ToCp850(std::string_view utf8) { return convert("CP850", "UTF-8", utf8); }

ShortString::ShortString(std::string_view utf8) : bytes_(cut(Utf8ToCp850(utf8))) {}

ShortString::ShortString(const QString& text) : ShortString(std::string_view(text.toStdString())) {}

ShortString ShortString::fromCp850(std::string_view bytes) {
    ShortString s;
    s.bytes_ = cut(std::string(bytes));
    return s;
}

std::string ShortString::toUtf8() const { return Cp850ToUtf8(bytes_); }

QString ShortString::toQString() const { return cp850Table().toQString(bytes_); }

ShortString& ShortString::operator+=(const ShortString& other) {
    bytes_.append(other.bytes_, 0, MaxLength - std::min(MaxLength, bytes_.size()));
    return *this;
}

int Pos(const ShortString& needle, const ShortString& text) {
    if (needle.empty()) return 0;
    std::size_t at = text.bytes().find(needle.bytes());
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

ShortString Copy(const ShortString& text, int index, int count) {
    const int length = static_cast<int>(text.length());
    if (index < 1) index = 1;
    if (count <= 0 || index > length) return {};
    count = std::min(count, length - index + 1);
    return ShortString::fromCp850(std::string_view(text.bytes()).substr(index - 1, count));
}

void Delete(ShortString& text, int index, int count) {
    const int length = static_cast<int>(text.length());
    if (index < 1 || index > length || count <= 0) return;
    count = std::min(count, length - index + 1);
    std::string bytes = text.bytes();
    bytes.erase(index - 1, count);
    text = ShortString::fromCp850(bytes);
}
