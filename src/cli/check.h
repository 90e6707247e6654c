// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "checkoptions.h"

class QCoreApplication;

// `lumora --check INPUT...`: the window's lookup from the terminal, for a list
// of names, addresses and share texts, and for scripts.
namespace Check {

// The command line of the program (without its own name), as
// CheckOptions::Parse reads it.
CheckOptions::Options ParseCommandLine(int argc, char *argv[]);

// Says on standard error what is wrong with the command line; returns the
// exit status of a wrong one, 2.
int UsageError(const QString &what);

// Runs the terminal program's options (help, version or a check); returns
// the process's exit status. The event loop's end (Ctrl+C) ends the check
// at once.
int Main(QCoreApplication &app, const CheckOptions::Options &options);

} // namespace Check
