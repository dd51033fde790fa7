#pragma once

#include <stdexcept>
#include <string>

// The one family of failures the system raises. Expected failures return results instead.
class QuorvelException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NilObjectException : public QuorvelException {
public:
    NilObjectException() : QuorvelException("Nil object") {}
    explicit NilObjectException(const std::string& message) : QuorvelException(message) {}
};

class OutOfBoundsException : public QuorvelException {
public:
    explicit OutOfBoundsException(const std::string& message = "Out of bounds") : QuorvelException(message) {}
};

class FunctionNotFoundException : public QuorvelException {
public:
    explicit FunctionNotFoundException(const std::string& message) : QuorvelException(message) {}
};

// Raised at a yield point of a thread that was killed; unwinds the thread's run.
class ThreadEndException : public QuorvelException {
public:
    ThreadEndException() : QuorvelException("Thread ended") {}
};
