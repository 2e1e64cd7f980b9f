#pragma once
// A file to install, opened once before it is copied: what was checked is what is copied, even
// when another file (or a link) takes its name meanwhile.

#include <filesystem>
#include <string>

class SourceFile {
public:
    // followLink: -i takes the files the user named, wherever a link among them points; -r takes
    // the plain files of a folder, where anyone who may write there could have put a link.
    SourceFile(const std::filesystem::path& file, bool followLink);
    // The file of that name in an opened folder (see openat).
    SourceFile(int folder, const std::string& name, bool followLink);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Why the file cannot be installed; empty when it can.
    const std::string& WhyNot() const { return whyNot_; }
    // A name that reads the opened file itself, whatever its own name stands for by now.
    std::filesystem::path Opened() const;

private:
    int fd_ = -1;
    std::string whyNot_;
};
