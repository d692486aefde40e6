/*
 * Reads argv into the ServerOptions fields one option at a time, accepting both "--opt value" and
 * "--opt=value", and checks numeric values against a lower bound. Parsing stops at the first
 * unusable argument and writes a message into error; fields set before that point keep their new
 * values. After the loop the three folders get their defaults and are made absolute. The data
 * folder's default must be settled first, because the media folder's default is inside it.
 */
#include "ServerOptions.h"

#include "BuildConfig.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Accepts only text that strtoll reads to the end, so "" and "12x" are rejected, while "-5" is
// read as -5. On a rejection out is not touched.
bool toNumber(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// The order is XDG_DATA_HOME, then HOME/.local/share, then a folder relative to the working
// directory, which parse later turns into an absolute path. Empty variables count as unset.
std::string defaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tsy-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tsy-server";
    return "tsy-server-data";
}

} // namespace

bool ServerOptions::parse(int argc, char** argv, std::string& error)
{
    // The port is set to the build's default before the arguments, so a --port option overrides
    // it.
    port = TSY_SERVER_PORT;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // The split happens only for arguments starting with "--", at the first '=': "--port=8080"
        // gives "--port" and "8080", and "--fail=a=b" gives the value "a=b". "-h=x" is not split
        // and is rejected as unknown.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // With an inline value, that value is used. Otherwise the next argv entry is consumed and
        // i advances, so the loop does not read that entry again as an option.
        auto next = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "missing value after " + arg;
                return false;
            }
            out = argv[++i];
            return true;
        };
        // min is the smallest value allowed. The error message repeats the option and the text it
        // got.
        auto nextNumber = [&](long long& out, long long min) {
            std::string text;
            if (!next(text))
                return false;
            if (!toNumber(text, out) || out < min) {
                error = "bad number for " + arg + ": " + text;
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--port") {
            // 0 is accepted and lets the system choose a free port.
            if (!nextNumber(n, 0))
                return false;
            if (n > 65535) {
                error = "port out of range";
                return false;
            }
            port = int(n);
        } else if (arg == "--bind") {
            if (!next(bind))
                return false;
        } else if (arg == "--data-dir") {
            if (!next(dataDir))
                return false;
        } else if (arg == "--content-dir") {
            if (!next(contentDir))
                return false;
        } else if (arg == "--media-dir") {
            if (!next(mediaDir))
                return false;
        } else if (arg == "--token-ttl") {
            // A token lifetime of 0 is allowed, but an SMS lifetime must be at least one second.
            if (!nextNumber(tokenTtl, 0))
                return false;
        } else if (arg == "--sms-ttl") {
            if (!nextNumber(smsTtl, 1))
                return false;
        } else if (arg == "--delay") {
            if (!nextNumber(n, 0))
                return false;
            delayMs = int(n);
        } else if (arg == "--fail") {
            std::string rule;
            if (!next(rule))
                return false;
            // --fail may be repeated; each rule is kept as text and split up when the server
            // starts.
            failRules.push_back(rule);
        } else if (arg == "--announce-update") {
            if (!nextNumber(n, 1))
                return false;
            updateVersion = int(n);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Defaults are applied only to folders the command line left empty.
    if (dataDir.empty())
        dataDir = defaultDataDir();
    if (contentDir.empty())
        contentDir = std::string(TSY_SOURCE_DIR) + "/server/content";
    if (mediaDir.empty())
        mediaDir = dataDir + "/media";
    // absolute() resolves against the working directory and lexically_normal drops "." and ".." as
    // text: "./data/../d" run from /srv becomes "/srv/d".
    dataDir = std::filesystem::absolute(dataDir).lexically_normal().string();
    contentDir = std::filesystem::absolute(contentDir).lexically_normal().string();
    mediaDir = std::filesystem::absolute(mediaDir).lexically_normal().string();
    return true;
}

// The default port from the build configuration is put into the text, so the help always matches
// what parse uses.
std::string ServerOptions::usage()
{
    return std::string(
               "Usage: tsy-server [options]\n"
               "Reference web server of the Tessaly client: web API, sample content and media.\n\n"
               "  --port N             port to listen on (default ")
        + std::to_string(TSY_SERVER_PORT)
        + "; 0 picks a free one)\n"
          "  --bind ADDR          address to bind (default 127.0.0.1)\n"
          "  --data-dir DIR       database, uploads and caches (default ~/.local/share/tsy-server)\n"
          "  --content-dir DIR    sample content files (default the source tree's server/content)\n"
          "  --media-dir DIR      media files (default <data-dir>/media)\n"
          "  --token-ttl SEC      lifetime of a sign-in token (default 604800)\n"
          "  --sms-ttl SEC        lifetime of an SMS code (default 300)\n"
          "  --delay MS           answer every request MS milliseconds late\n"
          "  --fail PATH[:CODE[:MSG]]  answer the operation PATH (e.g. pc/v1/class/list) with a failure\n"
          "  --announce-update N  announce an update to version number N with a package\n"
          "  --quiet              no request log\n"
          "  --help               this text\n\n"
          "Admin switches (loopback only): see server/README.md.\n";
}
