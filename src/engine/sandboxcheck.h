// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

namespace Engine {

// Whether this process may make a user namespace, the outer layer of the
// browser engine's sandbox. Some systems allow none (a limit of 0, or a
// security module that refuses them to programs it has no profile for);
// the engine's pages then run under its seccomp-bpf layer alone. Run it
// while the process has a single thread: it forks.
bool UserNamespacesAvailable();

} // namespace Engine
