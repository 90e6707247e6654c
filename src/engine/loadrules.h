// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

namespace Engine {

// What a request of the lookup's hidden page is for, as the engine tells it.
enum class Resource {
    MainFrame,
    SubFrame,
    Stylesheet,
    Script,
    Image,
    Font,
    Media,
    Object,
    Xhr,
    Worker,
    Prefetch,
    Favicon,
    Ping,
    Report,
    Other,
};

// Whether the hidden page goes without a request of that kind. A lookup reads
// a page's text, its links and its forms, as the page's style sheets and
// scripts leave them: pictures, fonts, media and plug-ins change none of it,
// nor do the requests that only tell the site about the visit (beacons,
// pings, reports) or fetch ahead for later. What the page is, its frames,
// its style sheets, its scripts and what they fetch are all loaded. The
// person's window loads everything, as a person looks at it.
bool Skipped(Resource resource);

} // namespace Engine
