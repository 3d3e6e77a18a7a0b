#pragma once
// The text the framework's guards log for a caught exception: the message,
// "\r\n" and what stands in for a stack trace (the exception's type; C++
// keeps no trace of where it was thrown).
#include <exception>
#include <string>

namespace game {

std::string ExceptionText(const std::exception& e);
// For a throw of something that is not a std::exception.
std::string UnknownExceptionText();

}  // namespace game
