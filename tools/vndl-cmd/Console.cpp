/*
 * Reads the session's input from standard input one byte at a time, retrying reads that a signal
 * interrupts, and builds lines from it with a length limit. It also provides PAUSE's wait,
 * reporting whether the input is a terminal and whether this process leads its terminal session,
 * and converts UTF-8 text to the character set of the user's locale.
 */
#include "Console.h"

#include "Cp850.h"

#include <cerrno>
#include <langinfo.h>
#include <locale.h>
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
        // The extra byte lets a CR before LF fit: with maxLength 3, "abc\r\n" keeps four bytes,
        // loses the CR below and is Read, while "abcd" without a CR keeps four bytes and is
        // TooLong at the size check.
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
        // With maxLength 0, any line holding more than a lone CR comes back TooLong and is
        // dropped; only reaching the line end or the end of input matters here.
        ReadInputLine(ignored, 0);
        return;
    }
    termios raw = saved;
    // Noncanonical mode with VMIN 1 makes read return after a single key instead of a whole line,
    // and turning echo off keeps that key from showing.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c = 0;
    readByte(c);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

bool OwnsTerminalWindow() {
    // The session ID equals this process's ID only when this process is the session leader.
    return InputIsTerminal() && ::tcgetsid(STDIN_FILENO) == ::getpid();
}

std::string ForUser(std::string_view utf8) {
    // Asked without making the locale the process's own: names and commands are compared as
    // bytes, whatever the user's letters are.
    static const std::string charset = [] {
        const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        // Without a usable user locale, the name of plain ASCII is used, so characters outside
        // ASCII become '?'.
        if (user == static_cast<locale_t>(nullptr)) return std::string("ANSI_X3.4-1968");
        std::string name = ::nl_langinfo_l(CODESET, user);
        ::freelocale(user);
        return name;
    }();
    if (charset == "UTF-8") return std::string(utf8);
    return Utf8ToCharset(utf8, charset.c_str());
}
