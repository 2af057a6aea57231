#pragma once

#include <filesystem>

// A fault layer over the system's file calls, for tests: built as a shared library that the test
// program links ahead of the C library, so it interposes write, pwrite, pwrite64, writev, fsync,
// fdatasync, rename and renameat for every caller in the process (our stores, SQLite, the C++
// library). Disarmed it only forwards. Armed, it counts the calls of one kind on files under one
// folder (the folder itself included) and makes chosen ones fail with a chosen errno, doing
// nothing else; calls on other files (logs, test output) pass untouched.
namespace testing_support::io_faults {

enum class Op { Write, Sync, Rename };

// Arms the layer for calls of `op` on paths under `folder`: the counter restarts at 0, and call
// number `failAt` (1-based) fails with `error`; with `sticky` every later call of `op` fails too
// (a disk that stays full). failAt 0 only counts.
void Arm(Op op, const std::filesystem::path& folder, int failAt, int error, bool sticky = false);
// Back to forwarding only; the counts stay readable.
void Disarm();
// Calls of the armed kind seen since Arm, and how many of them were made to fail.
int Calls();
int Failed();
// Whether the layer is in the process's call path (false when the program was linked so that the
// C library's functions come first: the tests then skip).
bool Interposed();

const char* OpName(Op op);

} // namespace testing_support::io_faults
