// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "checkoptions.h"

class QCoreApplication;

// `lumora --check INPUT...`: the window's lookup from the terminal, for a list
// of names, addresses and share texts, and for scripts.
namespace Check {

// Whether the command line asks for the terminal program (CheckOptions::Wanted).
bool Wanted(int argc, char *argv[]);

// Runs the command line of app; returns the process's exit status. The
// event loop's end (Ctrl+C) ends the check at once.
int Main(QCoreApplication &app);

} // namespace Check
