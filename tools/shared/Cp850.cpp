/*
 * Converts between code page 850 and UTF-8 with iconv, passing pure ASCII through unchanged.
 */
#include "Cp850.h"

#include <cerrno>
#include <iconv.h>

namespace tools {
namespace {

std::string convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    // When iconv cannot open the conversion, the input is returned as it is.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string out;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // E2BIG only means the 1024-byte buffer is full. What was converted is appended, and the
        // loop goes on with an empty buffer.
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        // Any other failure puts one '?' and skips the offending byte. From UTF-8, the skip also
        // covers the following continuation bytes (10xxxxxx), so a three-byte character gives one
        // '?', not three.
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
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

// ASCII is the same on both sides; most lines are, and they skip iconv's start-up.
std::string Cp850ToUtf8(std::string_view cp850) {
    return isAscii(cp850) ? std::string(cp850) : convert("UTF-8", "CP850", cp850);
}

std::string Utf8ToCp850(std::string_view utf8) {
    return isAscii(utf8) ? std::string(utf8) : convert("CP850", "UTF-8", utf8);
}

} // namespace tools
