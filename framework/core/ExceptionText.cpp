/*
 * Turns a caught exception into log text: its message, a line break and its readable type name.
 */
#include "framework/core/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace game {

std::string ExceptionText(const std::exception& e) {
    // Names the thrown type, since std::exception is polymorphic.
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangled buffer comes from malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string text = e.what();
    text += "\r\n";
    text += (status == 0 && demangled) ? demangled.get() : mangled;
    return text;
}

std::string UnknownExceptionText() { return "unknown exception\r\n"; }

}  // namespace game
