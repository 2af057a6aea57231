#pragma once

#include "engine/platform/IUrlOpener.h"

#include <string>
#include <vector>

namespace engine {

// A URL backend for tests and headless runs: remembers every URL it was asked to open.
class RecordingUrlOpener : public IUrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return accept;
    }
    std::vector<std::string> opened;
    bool accept = true; // what Open reports
};

} // namespace engine
