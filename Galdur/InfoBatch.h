#pragma once
// Galdur's information batch: writes "$tmpgd$.cmd", which runs install-user on the configured
// port with its output redirected to "$getgd$.tmp", starts it through COMSPEC, waits for the
// session to end and takes the first four lines of the output apart into seven values.

#include "FileRules.h"
#include "ShortString.h"

// Port and speed from the settings file; the information window's set-up writes them.
extern ShortString PortSetting;
extern ShortString SpeedSetting;

// The retrieval's results; empty until a retrieval has read the output file.
extern ShortString InfoRom;
extern ShortString InfoRam;
extern ShortString InfoFree;
extern ShortString InfoMemCard;
extern ShortString InfoManufacturer;
extern ShortString InfoUserName;
extern ShortString InfoUserId;

// What a retrieval came to.
enum class DeviceInfoResult {
    Read,            // its session ran and the seven values were taken from the output file
    BatchRefused,    // the batch file was refused (see WriteInfoBatch): nothing started
    BatchNotWritten, // the batch file could not be written whole: nothing started
    StartRefused,    // the run-time refused the start (LastStartRefusal tells why)
};

// The whole retrieval: batch file, waiting start, output file. Unless the result is Read nothing
// ran (a batch file that could not be written is not started: its session would run an earlier
// one), the output file (an earlier retrieval's, perhaps) is not read and the seven values keep
// what they held. An exception of the start (EProcessTerm) passes through, leaving the values
// as they were.
DeviceInfoResult ReadDeviceInfo();

// The three steps of a retrieval, each on its own.

enum class BatchWrite { Written, Refused, Failed };

// Writes the nine lines of ProgramDir + "$tmpgd$.cmd" as the file's whole content (never
// through a link; a failed write leaves the earlier file as it was), and leaves the file written
// open in batch for its session. Port, speed and program directory come from outside and go into
// command lines unquoted, so a value that could change what its line does (redirection, pipes,
// chaining, quotes, variables, escapes, control characters, or a blank inside the port) is
// refused: nothing is written.
BatchWrite WriteInfoBatch(FileHandle& batch);
// Runs the written batch file through COMSPEC and returns when its session has ended; false
// when the run-time refused the start.
bool StartInfoBatch(const FileHandle& batch);
// Reads the first four lines of ProgramDir + "$getgd$.tmp" (missing lines count as empty, and a
// link at that name counts as no file) and sets all seven values from them.
void ReadInfoOutput();
