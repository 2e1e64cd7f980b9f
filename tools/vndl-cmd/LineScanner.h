#pragma once
// Takes the text of one command apart the way the suite's batch files mean it: words split at
// blanks outside double quotes, quotes removed, a doubled quote inside quotes standing for one
// literal quote, and "> file" sending standard output to a file. What this processor does not
// offer (pipes, "&", "<", variables, other handles, appending) is refused, never guessed at.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Why a line was refused; the message is meant for the user.
class LineRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest line vndl-cmd reads, in bytes without its line end (the limit of the command
// processors whose batch files these are). The suite's own lines hold at most 255.
inline constexpr std::size_t kMaxLineLength = 8191;

// Refuses a line that is too long or holds a byte that is not text: a control character other
// than a tab (a NUL above all, which would cut a name where the system reads it).
void CheckLineIsText(std::string_view line);

// The line as it can be shown: each control character in caret notation (^@ for a NUL).
std::string Printable(std::string_view line);

struct ScannedText {
    std::string body;                  // the text with the redirection taken out
    std::optional<std::string> output; // the redirection's target, unquoted
};

// Finds the redirection and checks the text for what is refused. Quotes stay in the body.
ScannedText ScanRedirection(std::string_view text);

// Splits a body into words, quotes removed. An empty quoted word ("") is kept as a word.
std::vector<std::string> SplitWords(std::string_view body);
