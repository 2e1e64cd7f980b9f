#pragma once
// What the batch writers check before a value goes into a batch line.

#include "FileRules.h"
#include "ShortString.h"

#include <span>
#include <string>
#include <string_view>

// A control character (a line break above all) would begin a batch line of its own.
bool HasControlCharacter(const ShortString& text);

// Whether a value would make the command processor do more with its line than pass the value
// on: redirection, pipes, chaining, quotes, variables, escapes, control characters and, where a
// blank would split it into two arguments, blanks.
bool CarriesCommandSyntax(const ShortString& text, bool blankAllowed);

// Whether a value written unquoted as one argument of a program call (a port) would change its
// line: command syntax or a control character anywhere, or a blank between other characters,
// which would split it into two arguments. Blanks before or after it only separate it from its
// neighbours, so they pass.
bool SplitsOrCarriesCommandSyntax(const ShortString& argument);

// The bytes as exactly one argument of a program call: in double quotes, each double quote
// inside doubled, whatever they hold.
std::string QuotedArgument(std::string_view bytes);

// The directory of a batch file's CD line: the program directory without its one trailing
// backslash; the root of the file system, which that would leave empty, is written "/".
ShortString CdDirectory(const ShortString& programDir);

// Whether the program directory stands whole in a batch file's CD line and in the start argument
// "/K " + directory + batch file name (the longer of the two), holds no control character, and
// is the very directory that vndl-cmd's CD changes into when it reads that line.
bool ProgramDirFitsBatch(const ShortString& programDir, const ShortString& batchFileName);

// Writes each line followed by CR LF as the file's whole content, through the run-time's
// whole-file replacement: a half-written batch file must never run, a link at its name is
// replaced, never written through, and a failed write leaves no part file behind. True when it
// went through; batch then holds the very file written, open, to hand to its session (see
// RunProgram), which runs it even when the name is written again before it has read it.
bool WriteBatchFile(const ShortString& fileName, std::span<const ShortString> lines,
                    FileHandle& batch);
