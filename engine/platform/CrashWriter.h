#pragma once
// The crash writer: on a fatal signal it writes a backtrace into a new file of a folder, calls the game's callback,
// then lets the signal end the process as it would have without us.
#include <string>

namespace engine::crash {

// Runs inside the signal handler, after the file was written (or could not be): only async-signal-safe calls are
// allowed there (write, not printf). `path` is the file, `context` what install() was given, `succeeded` whether the
// backtrace reached the file. Its result is not used: the signal goes on to end the process either way.
using Callback = bool (*)(const char* path, void* context, bool succeeded);

// Installs the handlers of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL, creating `folder` when missing. Everything the
// handler needs is prepared here, so that it allocates nothing. Only the first call installs; later ones return false.
// A handler that was there before (a Java virtual machine's) is given the signal first, since such a machine raises
// SIGSEGV on purpose and handles it itself; when that handler returns, the signal counts as handled.
bool install(const std::string& folder, Callback callback = nullptr, void* context = nullptr);

}  // namespace engine::crash
