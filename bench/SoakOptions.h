#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// The command line shared by the crash soaks: `[--kills N] [--seed S] [--dir FOLDER]`. The folder
// defaults to `<temp>/<defaultName>_<pid>`. Prints the usage and returns nothing on a bad line.
struct SoakOptions {
    long kills = 10000;
    unsigned seed = 1;
    std::filesystem::path folder;

    static std::optional<SoakOptions> Parse(int argc, char** argv, const std::string& defaultName) {
        SoakOptions o;
        o.folder = std::filesystem::temp_directory_path() / (defaultName + "_" + std::to_string(::getpid()));
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--kills" && i + 1 < argc) {
                o.kills = std::strtol(argv[++i], nullptr, 10);
            } else if (arg == "--seed" && i + 1 < argc) {
                o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            } else if (arg == "--dir" && i + 1 < argc) {
                o.folder = argv[++i];
            } else {
                std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--dir FOLDER]\n", argv[0]);
                return std::nullopt;
            }
        }
        if (o.kills <= 0) {
            std::fprintf(stderr, "--kills needs a positive count\n");
            return std::nullopt;
        }
        return o;
    }
};
