#pragma once

#include <string>

// The company and product names in the running program's Windows version resource, in UTF-8;
// each is empty when the program has no resource or the resource lacks it. Windows only.
struct VersionNames {
    std::string company;
    std::string product;
};

#ifdef _WIN32
VersionNames executableVersionNames();
#endif
