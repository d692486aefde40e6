#pragma once

#include "AccountService.h"
#include "ApiReply.h"
#include "ClassService.h"
#include "ContentStore.h"
#include "Database.h"
#include "FormFields.h"
#include "MediaStore.h"
#include "ServerOptions.h"
#include "Switches.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The reference server: web API operations, media files and the admin switches on one HTTP server.
class TsyServer
{
public:
    explicit TsyServer(ServerOptions options);

    // Opens the database, reads the content, seeds a new database and binds the socket.
    bool start(std::string& error);
    // Serves until stop() is called.
    void run();
    void stop();
    int port() const { return m_port; }

    // Announces an update to `versionCode` and writes its package; returns false when it cannot.
    bool announceUpdate(int versionCode, const QString& version, const QString& notes, bool force);

private:
    struct Call
    {
        const FormFields& fields;
        int64_t teacher;
        const ContentStore::Placeholders& places;
    };
    using Operation = std::function<ApiReply(const Call&)>;
    struct Route
    {
        bool needsTeacher;
        Operation run;
    };

    void addRoutes();
    void addOperations();
    ApiReply dispatch(const std::string& operation, const FormFields& fields,
                      const ContentStore::Placeholders& places);
    ApiReply contentReply(const std::string& operation, const FormFields& fields,
                          const QJsonValue& fallback = QJsonValue(QJsonValue::Undefined));
    void handleApi(const httplib::Request& req, httplib::Response& res, const FormFields& fields);
    void handleMedia(const httplib::Request& req, httplib::Response& res);
    void handleAdmin(const std::string& action, const httplib::Request& req, httplib::Response& res,
                     const FormFields& f);
    static void sendEnvelope(httplib::Response& res, const ApiReply& reply);
    static bool fromLoopback(const httplib::Request& req);

    ServerOptions m_options;
    Database m_db;
    ContentStore m_content;
    Switches m_switches;
    std::unique_ptr<AccountService> m_accounts;
    std::unique_ptr<ClassService> m_classes;
    std::unique_ptr<MediaStore> m_media;
    httplib::Server m_http;
    std::map<std::string, Route> m_operations;
    int m_port = 0;
};
