#pragma once
// How the information program takes the first four lines of install-user's output apart into
// its seven values, step by step as it does it, so that the tests can check that the stand-in's
// lines give the values they mean.

#include <array>
#include <filesystem>
#include <string>

struct DeviceInfo {
    std::string rom, ram, free, card, maker, user, id;
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

// The first four lines of the file (bytes as they are, each cut at 255); missing ones are empty.
std::array<std::string, 4> FirstFourLines(const std::filesystem::path& file);

DeviceInfo TakeApart(const std::array<std::string, 4>& lines);
