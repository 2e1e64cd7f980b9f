#pragma once
// The class library's failures, raised as exceptions.

#include <stdexcept>

// A list index out of range.
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be created or written.
class EFCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stored form data that the reader cannot build: an unknown class, property, handler or
// resource, or data that is not a form.
class EFormDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened or read.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
