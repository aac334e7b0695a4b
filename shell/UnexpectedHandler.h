#pragma once
// C++17 has no usable std::set_unexpected; this is the program's own slot for
// the handler called when an exception escapes where none may.

using UnexpectedHandler = void (*)();

// Installs a handler and returns the previous one (null at start).
UnexpectedHandler setUnexpectedHandler(UnexpectedHandler handler);

// Calls the installed handler; if it returns, or none is installed, the
// process is terminated.
[[noreturn]] void callUnexpectedHandler();
