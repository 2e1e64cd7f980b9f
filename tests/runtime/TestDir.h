/*
 * Files are written and read in binary mode, so line ends and code page 850 bytes reach the tests
 * exactly as they are on disk.
 */
#pragma once
// A fresh directory per test, removed afterwards, and small file helpers around it.

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

class TestDir {
public:
    // A failed creation only marks the test as failed; every later path would then point at a
    // directory that does not exist.
    TestDir() { EXPECT_TRUE(dir_.isValid()); }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

    // Returns the full path, so a test can write a file and use its name in one step.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
        return file(name);
    }

private:
    QTemporaryDir dir_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}
