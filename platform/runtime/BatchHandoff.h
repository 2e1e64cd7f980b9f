#pragma once
// How a session gets the batch file that was written for it. The program that wrote the file
// keeps it open (the very file it put in place), the session inherits that descriptor, and a
// variable tells the command processor the descriptor's number and the file's identity. The
// command processor then runs that file, whatever has been written to the batch file's name
// since: the name alone would give it the newest file, another transfer's perhaps.

#include <string>

inline constexpr const char* BatchHandoffVariable = "VNDL_BATCH_FD";

// The variable's value for a descriptor open on a regular file: "number:device:inode". Empty
// when it is no such descriptor.
std::string BatchHandoffValue(int fd);

struct HandedBatch {
    enum Kind {
        None,    // no batch file was handed over: the command processor reads the name
        Handed,  // fd is the batch file written for this session; the taker closes it
        Refused, // the variable is there, but names no descriptor open on that file: why says so
    } kind = None;
    int fd = -1;
    std::string why;
};

// In the command processor, before anything runs: takes what the variable names and removes the
// variable, so that the programs the batch file runs never see it. A descriptor that is open but
// not on the file named is left alone: it is not the batch file's.
HandedBatch TakeHandedBatch();
