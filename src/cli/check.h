// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

// `lumora --check NAME...`: the window's lookup from the terminal, for a list
// of names and for scripts.
namespace Check {

// Whether the command line asks for anything but the window.
inline bool Wanted(int argc)
{
    return argc > 1;
}

// Runs the command line of app; returns the process's exit status. The
// event loop's end (Ctrl+C) ends the check at once.
int Main(QCoreApplication &app);

} // namespace Check
