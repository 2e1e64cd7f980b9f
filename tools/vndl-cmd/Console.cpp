#include "Console.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace {

// 1: a byte, 0: end of input, -1: an error.
int readByte(char& c) {
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return -1;
    }
}

} // namespace

InputLine ReadInputLine(std::string& line, std::size_t maxLength) {
    line.clear();
    char c = 0;
    bool any = false;
    bool tooLong = false;
    while (readByte(c) == 1) {
        any = true;
        if (c == '\n') break;
        if (line.size() < maxLength + 1) // one more for a CR before the line end
            line.push_back(c);
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tooLong || line.size() > maxLength) {
        line.clear();
        return InputLine::TooLong;
    }
    return any ? InputLine::Read : InputLine::End;
}

bool InputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

void WaitForKey() {
    termios saved{};
    if (!InputIsTerminal() || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
        std::string ignored;
        ReadInputLine(ignored, 0);
        return;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c = 0;
    readByte(c);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
