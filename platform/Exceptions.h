#pragma once

#include "platform/CallStack.h"

#include <stdexcept>
#include <string>

// The one family of failures the system raises. Expected failures return results instead. Each
// keeps the call stack of the place that made it, for the failure report.
class QuorvelException : public std::runtime_error {
public:
    explicit QuorvelException(const std::string& message)
        : std::runtime_error(message), mStack(CallStack::capture())
    {
    }
    explicit QuorvelException(const char* message) : QuorvelException(std::string(message)) {}

    const CallStack& Stack() const { return mStack; }

private:
    CallStack mStack;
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
