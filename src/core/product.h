// The product's version and the maker's addresses: the one place each is
// written. CMake reads this file for the bundle's version and the default of
// its address settings, and the web document's build reads it too.
#pragma once

#define MEDIC_VERSION "1.0.0"
#define MEDIC_DEFAULT_SITE_BASE_URL "https://korvelvpn.com"
#define MEDIC_DEFAULT_IP_LOOKUP_URL "https://api.ipify.org"
// The host the internet check resolves and fetches a page from; macOS's own
// captive-portal check asks the same.
#define MEDIC_DEFAULT_CHECK_HOST "captive.apple.com"
