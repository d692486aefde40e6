#pragma once
#include <QString>

// Where the client keeps its files and which hosts it talks to.
// The application directory is the executable's directory; the environment variable
// TSY_APP_DIR moves it (tests, read-only installs). The API and content hosts are the
// compiled-in TSY_API_HOST / TSY_CONTENT_HOST unless the start-up ini names others
// under "api_host" / "content_host".
class AppEnvironment
{
public:
    // Full path of the running executable, empty when it cannot be read.
    static QString exePath();
    // Directory of the executable, without a final "/".
    static QString exeDir();
    // File name of the executable cut before its last ".".
    static QString exeBaseName();
    // exeDir(), or the value of TSY_APP_DIR when that is set.
    static QString appDir();
    // appDir() + "/" + exeBaseName() + ".ini".
    static QString iniPath();
    // Both end in "/".
    static QString apiHost();
    static QString contentHost();

private:
    static QString hostSetting(const char* key, const char* compiledIn);
};
