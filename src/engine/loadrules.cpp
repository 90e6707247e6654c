// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "loadrules.h"

namespace Engine {

bool Skipped(Resource resource)
{
    // Every value is listed and there is no default, so a compiler warning on unhandled enum
    // values flags a new Resource. Kinds in the second group fall through to false and are loaded.
    switch (resource) {
    case Resource::Image:
    case Resource::Font:
    case Resource::Media:
    case Resource::Object:
    case Resource::Prefetch:
    case Resource::Favicon:
    case Resource::Ping:
    case Resource::Report:
        return true;
    case Resource::MainFrame:
    case Resource::SubFrame:
    case Resource::Stylesheet:
    case Resource::Script:
    case Resource::Xhr:
    case Resource::Worker:
    case Resource::Other:
        break;
    }
    return false;
}

} // namespace Engine
