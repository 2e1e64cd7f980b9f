#pragma once
// The system side of a session: a child process that leads a process group of its own and is
// killed when this program dies, and the search for an executable file.

#include <string>
#include <sys/types.h>
#include <vector>

// Full path of an executable: a name with a '/' is taken as it stands, a bare name is looked up
// on PATH. Empty when there is no such executable file.
std::string FindExecutable(const std::string& name);

// Runs command[0] (a path) with command as its argv, in a new session and process group.
// handedBatch, when not -1, is the batch file written for the session: it alone of this
// program's descriptors stays open in the child, and the child's environment names it (see
// BatchHandoff.h). Without one, the environment names none, whatever this program's holds.
// Returns the child's pid, or -1 when the system refuses (fork or exec failed).
pid_t StartChildSession(const std::vector<std::string>& command, int handedBatch = -1);

// The exit report of an ended child without reaping it, so that its pid (the id of its group)
// cannot be given to another process meanwhile. The exit code, or 128 + signal when killed;
// -1 when no report can be read.
int PeekExitCode(pid_t pid);
