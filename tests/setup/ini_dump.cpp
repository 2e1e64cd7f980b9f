// Prints every key of the named sections of a settings file, one "section/key=value" line each,
// for the end-to-end tests to compare. Usage: vndl-ini-dump FILE SECTION...
#include "IniDump.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SECTION...\n", argv[0]);
        return 2;
    }
    QStringList sections;
    for (int i = 2; i < argc; ++i)
        sections << QString::fromLocal8Bit(argv[i]);
    try {
        for (const QString& line : StoredKeys(ShortString(argv[1]), sections))
            std::printf("%s\n", line.toUtf8().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
