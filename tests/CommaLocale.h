// Switches the C library to a locale whose decimal point is a comma, so tests
// can prove that numbers in documents do not follow the user's locale. When
// no such locale is installed, one is compiled from the system's locale
// sources (package "locales") into a private directory.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline bool UseCommaLocale()
{
    auto tryNames = [] {
        return std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE.utf8") ||
               std::setlocale(LC_ALL, "fr_FR.UTF-8");
    };
    if (tryNames())
        return true;
    if (access("/usr/share/i18n/locales/de_DE", R_OK) != 0)
        return false;
    // Removed when the test process ends.
    static struct Dir
    {
        std::string path;
        ~Dir()
        {
            if (!path.empty())
                std::filesystem::remove_all(path);
        }
    } compiled;
    std::string& dir = compiled.path;
    if (dir.empty())
    {
        char pattern[] = "/tmp/frog-locale-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        dir = pattern;
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return tryNames();
}
