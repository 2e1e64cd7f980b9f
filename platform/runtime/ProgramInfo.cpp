/*
 * Keeps the arguments that InitProgramArguments takes from main and hands them out by index,
 * either converted into short strings or in the system's UTF-8. It also splits paths of the
 * programs' own style, reads environment variables and turns a path of the programs' style into
 * one the system takes. CheckedProgramPath ties these together: it takes argument 0 in system
 * form, checks it with the name rule and either converts it or raises EProgramDirError with the
 * reason.
 */
#include "ProgramInfo.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// argv[0] is left out, so argument i is kept at arguments[i - 1].
std::vector<std::string> arguments; // as the system passed them, argv[0] left out
std::string argumentZero;

std::string programFile(const char* fallback) {
    char buffer[PATH_MAX];
    // readlink does not end the buffer with a zero, so only length bytes are taken; with a failure
    // or an empty result the fallback is used.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
    return fallback;
}

} // namespace

void InitProgramArguments(int argc, char** argv) {
    arguments.clear();
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // Argument 0 becomes the resolved program file, and argv[0] is used only when the link cannot
    // be read.
    argumentZero = programFile(argc > 0 ? argv[0] : "");
}

int ProgramArgumentCount() {
    return static_cast<int>(arguments.size());
}

ShortString ProgramArgument(int index) {
    return ShortString(SystemArgument(index));
}

std::string SystemArgument(int index) {
    // An empty argumentZero, as before InitProgramArguments, is looked up again rather than kept.
    if (index == 0) return argumentZero.empty() ? programFile("") : argumentZero;
    // index == count is still valid because of the shift by one: with two arguments, index 2 reads
    // arguments[1].
    if (index < 0 || index > ProgramArgumentCount()) return {};
    return arguments[static_cast<std::size_t>(index - 1)];
}

void SplitPath(const ShortString& path, ShortString& dir, ShortString& name, ShortString& ext) {
    const std::string& bytes = path.bytes();
    // For "dir/sub/file.tar.gz" the cut falls after "sub/", which gives dir "dir/sub\", name
    // "file.tar" and ext ".gz"; ".profile" gives an empty name and ext ".profile".
    const std::size_t cut = bytes.find_last_of("\\/:");
    std::string dirPart = cut == std::string::npos ? std::string() : bytes.substr(0, cut + 1);
    if (!dirPart.empty() && dirPart.back() == '/') dirPart.back() = '\\';
    const std::string rest = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
    const std::size_t dot = rest.rfind('.');
    dir = ShortString::fromCp850(dirPart);
    name = ShortString::fromCp850(dot == std::string::npos ? rest : rest.substr(0, dot));
    ext = ShortString::fromCp850(dot == std::string::npos ? std::string() : rest.substr(dot));
}

ShortString EnvironmentValue(const ShortString& name) {
    if (name.empty()) return {};
    const char* value = std::getenv(name.toUtf8().c_str());
    return value ? ShortString(value) : ShortString();
}

std::string SystemPath(const ShortString& path) {
    std::string bytes = path.bytes();
    // The backslash is the same byte in code page 850 and UTF-8, so replacing it before the
    // conversion is enough.
    for (char& c : bytes)
        if (c == '\\') c = '/';
    return Cp850ToUtf8(bytes);
}

TextFit FitOfSystemName(std::string_view utf8) {
    if (utf8.find('\\') != std::string_view::npos) return TextFit::Backslash;
    return FitOfSystemText(utf8);
}

namespace {

const char* ProgramPathFault(TextFit fit) {
    switch (fit) {
    case TextFit::NotCp850:
        return "holds a character that code page 850 cannot hold: ";
    case TextFit::TooLong:
        return "is longer than 255 characters: ";
    case TextFit::Backslash:
        return "holds a backslash, which would separate folders: ";
    case TextFit::Fits:
        break;
    }
    return "";
}

} // namespace

ShortString CheckedProgramPath() {
    const std::string path = SystemArgument(0);
    const TextFit fit = FitOfSystemName(path);
    // Fits ensures the conversion gives back the same name.
    if (fit == TextFit::Fits) return ShortString(path);
    throw EProgramDirError(std::string("The program directory cannot be used: its path ") +
                           ProgramPathFault(fit) + path);
}
