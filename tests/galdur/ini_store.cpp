// Writes keys into a settings file through TIniFile, as the settings program stores them, so
// that end-to-end runs start from a real "VNDL.INI".
// Usage: galdur-ini-store FILE SECTION KEY VALUE [SECTION KEY VALUE ...]
#include "IniFiles.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s FILE SECTION KEY VALUE [SECTION KEY VALUE ...]\n", argv[0]);
        return 2;
    }
    try {
        TIniFile ini{ShortString(argv[1])};
        for (int i = 2; i + 2 < argc; i += 3)
            ini.WriteString(ShortString(argv[i]), ShortString(argv[i + 1]),
                            ShortString(argv[i + 2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
