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

struct ScannedText {
    std::string body;                  // the text with the redirection taken out
    std::optional<std::string> output; // the redirection's target, unquoted
};

// Finds the redirection and checks the text for what is refused. Quotes stay in the body.
ScannedText ScanRedirection(std::string_view text);

// Splits a body into words, quotes removed. An empty quoted word ("") is kept as a word.
std::vector<std::string> SplitWords(std::string_view body);
