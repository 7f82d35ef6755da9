// Exceptions of the program.
#pragma once
#include <stdexcept>
#include <string>

// The common base of the program's errors: a message text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A failed file operation: open, read, write, close.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& message) : Exception(message) {}
};

// A text that does not convert to the number it should hold.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& message) : Exception(message) {}
};
