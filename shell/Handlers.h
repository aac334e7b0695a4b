#pragma once
// Handlers that end the process with status 1 on fatal exception errors.

[[noreturn]] void onUnexpected();
[[noreturn]] void onTerminate();
