#include "BatchText.h"

#include <algorithm>

bool HasControlCharacter(const ShortString& text) {
    return std::any_of(text.bytes().begin(), text.bytes().end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

bool ProgramDirFitsBatch(const ShortString& programDir, const ShortString& batchFileName) {
    const std::size_t startArgument = 3 + programDir.length() + batchFileName.length();
    return !HasControlCharacter(programDir) && startArgument <= ShortString::MaxLength;
}
