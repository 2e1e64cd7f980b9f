#include "Cp850.h"

#include <algorithm>
#include <array>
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
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.push_back('?');
            std::size_t skip = 1; // a whole UTF-8 sequence counts as one character
            if (std::string_view(from) == "UTF-8")
                while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
                    ++skip;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Code page 850 has one character per byte and no state, so a text converts byte by byte: each
// byte's UTF-8 form is converted once, at first use, instead of opening a converter per text.
const std::array<std::string, 256>& utf8OfEachByte() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> forms;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            forms[byte] = convert("UTF-8", "CP850", std::string_view(&c, 1));
        }
        return forms;
    }();
    return table;
}

} // namespace

std::string Cp850ToUtf8(std::string_view cp850) {
    if (isAscii(cp850)) return std::string(cp850);
    const auto& table = utf8OfEachByte();
    std::string out;
    out.reserve(cp850.size() * 2);
    for (const char c : cp850)
        out += table[static_cast<unsigned char>(c)];
    return out;
}

// ASCII is the same on both sides; most texts are, and they skip iconv's start-up.
std::string Utf8ToCp850(std::string_view utf8) {
    return isAscii(utf8) ? std::string(utf8) : convert("CP850", "UTF-8", utf8);
}

bool Utf8FitsCp850(std::string_view utf8) {
    return isAscii(utf8) || Cp850ToUtf8(Utf8ToCp850(utf8)) == utf8;
}

std::string Utf8ToCharset(std::string_view utf8, const char* charset) {
    return isAscii(utf8) ? std::string(utf8) : convert(charset, "UTF-8", utf8);
}
