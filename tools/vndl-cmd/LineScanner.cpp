/*
 * Checks and takes apart the text of one command, throwing LineRefused with a message for the user
 * whenever something is not offered. CheckLineIsText screens the raw line for its length and for
 * control bytes. ScanRedirection then removes a single "> file" and refuses unquoted pipes, '&',
 * '<' and '%'. SplitWords splits what is left into words through readWord. SplitWords relies on
 * ScanRedirection having run first, because it rejects any '>' it still finds.
 */
#include "LineScanner.h"

#include <cctype>
#include <string>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A tab is excluded because it separates words; DEL (0x7F) counts as a control character
    // alongside the bytes below 0x20.
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

// Characters that a full command processor would act on and this one does not offer.
void refuseUnquoted(char c) {
    switch (c) {
    case '|':
        throw LineRefused("pipes ('|') are not supported; quote the text if it belongs to an "
                          "argument");
    case '&':
        throw LineRefused("'&' is not supported; put each command on a line of its own, or quote "
                          "the text if it belongs to an argument");
    case '<':
        throw LineRefused("input redirection ('<') is not supported");
    case '%':
        throw LineRefused("variables ('%') are not expanded here; quote the text if it belongs to "
                          "an argument");
    default:
        break;
    }
}

// Reads one word starting at pos (blanks before it already skipped): quotes removed, "" inside
// quotes is one literal quote. pos ends behind the word.
std::string readWord(std::string_view text, std::size_t& pos) {
    std::string word;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            // A doubled quote counts as a literal only inside quotes: "a""b" gives a"b. Outside
            // quotes, a""b toggles twice and gives ab.
            if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
                word.push_back('"');
                pos += 2;
                continue;
            }
            quoted = !quoted;
            ++pos;
            continue;
        }
        if (!quoted) {
            // An unquoted '>' ends the word, so in prog>out the word is prog and the scan stops
            // there.
            if (isBlank(c) || c == '>') break;
            refuseUnquoted(c);
        }
        word.push_back(c);
        ++pos;
    }
    if (quoted) throw LineRefused("a double quote is not closed");
    return word;
}

} // namespace

void CheckLineIsText(std::string_view line) {
    if (line.size() > kMaxLineLength)
        throw LineRefused("the line is longer than " + std::to_string(kMaxLineLength) + " bytes");
    for (const char c : line)
        if (isControl(c))
            throw LineRefused("the line holds a control character (" + Printable({&c, 1}) +
                              "), which is not text");
}

std::string Printable(std::string_view line) {
    std::string shown;
    for (const char c : line) {
        if (!isControl(c)) {
            shown.push_back(c);
            continue;
        }
        shown.push_back('^');
        // Adding '@' maps each control byte to its caret letter: 0x00 becomes ^@ and 0x1B becomes
        // ^[.
        shown.push_back(c == 0x7F ? '?' : static_cast<char>(c + '@'));
    }
    return shown;
}

ScannedText ScanRedirection(std::string_view text) {
    ScannedText result;
    bool quoted = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            quoted = !quoted; // a doubled quote toggles twice and so stays inside
            result.body.push_back(c);
            ++pos;
            continue;
        }
        if (quoted) {
            result.body.push_back(c);
            ++pos;
            continue;
        }
        refuseUnquoted(c);
        if (c != '>') {
            result.body.push_back(c);
            ++pos;
            continue;
        }
        // A command can have only one output target, so a second unquoted '>' is refused even when
        // it appears after the first target.
        if (result.output) throw LineRefused("more than one '>' redirection");
        if (pos + 1 < text.size() && text[pos + 1] == '>')
            throw LineRefused("appending ('>>') is not supported");
        // "2>" and the like name another handle: not offered, and never taken as an argument
        // "2" followed by a redirection of standard output.
        std::size_t start = result.body.size();
        // The run of digits directly before '>' is a handle number only when it stands alone: in
        // "prog 2>err" the 2 follows a blank and the line is refused, while in "file2>out" the 2
        // follows 'e' and belongs to the word.
        while (start > 0 && std::isdigit(static_cast<unsigned char>(result.body[start - 1])))
            --start;
        if (start < result.body.size() && (start == 0 || isBlank(result.body[start - 1])))
            throw LineRefused("redirecting a numbered handle ('" + result.body.substr(start) +
                              ">') is not supported");
        ++pos;
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        // readWord removes the target's quotes and stops at a blank. Anything after the target
        // goes back into the body, so "prog > out arg" leaves the body as "prog arg".
        std::string target = readWord(text, pos);
        if (target.empty()) throw LineRefused("'>' names no file");
        result.output = std::move(target);
        // Trailing blanks before the '>' are dropped so that the body does not end in blanks.
        while (!result.body.empty() && isBlank(result.body.back()))
            result.body.pop_back();
    }
    if (quoted) throw LineRefused("a double quote is not closed");
    return result;
}

std::vector<std::string> SplitWords(std::string_view body) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    for (;;) {
        while (pos < body.size() && isBlank(body[pos]))
            ++pos;
        if (pos >= body.size()) break;
        words.push_back(readWord(body, pos));
        // readWord stops at an unquoted '>', so one that is still here was never taken out as a
        // redirection.
        if (pos < body.size() && body[pos] == '>') // ScanRedirection has taken every '>' out
            throw LineRefused("unexpected '>'");
    }
    return words;
}
