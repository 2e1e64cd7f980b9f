#pragma once
// Text and record files in the run-time's style: no operation raises; each failure records an
// error code that LastIoError returns and clears (0 means success).

#include "ShortString.h"

#include <cstdint>
#include <string>

struct TextFile {
    ShortString name;
    int handle = -1;
    std::string readBuffer; // bytes read ahead but not yet consumed
    std::size_t readPos = 0;
    bool atEnd = false;
    int recordSize = 1; // bytes per record, as OpenFile was given it
};

void AssignFile(TextFile& file, const ShortString& name);
void CreateFile(TextFile& file);                   // create or empty, open for writing
void OpenFile(TextFile& file, int recordSize = 1); // open existing, read and write
std::int32_t OpenFileSize(TextFile& file);         // size in records of an open file
void CloseFile(TextFile& file);
// OpenFile, but a link at the name is never followed: it counts as no file (ELOOP). For a file
// that a session leaves for the program to read.
void OpenFileNoLink(TextFile& file);
void DeleteFile(TextFile& file); // delete the assigned, unopened file
// Gives the assigned, unopened file the new name at once, replacing a file of that name (a
// reader of the replaced file goes on reading it whole). A read-only target is not replaced.
void RenameFile(TextFile& file, const ShortString& newName);
void WriteText(TextFile& file, const ShortString& text); // the bytes as they are
void WriteLineEnd(TextFile& file);                       // CR LF
ShortString ReadText(TextFile& file);                    // up to 255 bytes, stops before CR or LF
void ReadLineEnd(TextFile& file); // skips the rest of the line and one CR LF, lone CR or lone LF
int LastIoError();                // the recorded code, then cleared
// Forgets the recorded code. A routine that ignores the outcome of its own operations calls it
// last, so that nothing is left pending for a later operation; one that checks calls it first.
inline void ClearIoError() {
    LastIoError();
}
