#pragma once

#include <string>
#include <vector>

// Command-line settings of the server.
class ServerOptions
{
public:
    std::string bind = "127.0.0.1";
    int port = 0;
    std::string dataDir;
    std::string contentDir;
    std::string mediaDir;
    long long tokenTtl = 7 * 24 * 3600;   // seconds a sign-in stays valid
    long long smsTtl = 300;               // seconds an SMS code stays valid
    int delayMs = 0;                      // answer every request this much later
    std::vector<std::string> failRules;   // "path[:code[:message]]"
    int updateVersion = 0;                // announce an update with this version number
    bool quiet = false;
    bool help = false;

    // Fills the options from argv; returns false with a message on an unusable line.
    bool parse(int argc, char** argv, std::string& error);
    static std::string usage();
};
