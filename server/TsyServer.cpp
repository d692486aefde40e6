/*
 * Builds and runs the HTTP server. start() prepares the data folder, libsodium, the database,
 * content, services, seed data and start-up switches, registers operations and routes, and binds
 * the port; run() then serves until stop(). API POSTs read their form and go through handleApi to
 * dispatch, which picks a registered operation or a content file and checks the token for teacher
 * routes. Admin requests go to handleAdmin and every other GET goes to handleMedia, which streams
 * files. API answers are JSON envelopes with HTTP 200. Thread-local start time and code pass from
 * the pre-routing handler and sendEnvelope to the logger.
 */
#include "TsyServer.h"

#include "BuildConfig.h"
#include "ErrorCodes.h"
#include "SeedLoader.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace ErrorCodes;

namespace {

// thread_local keeps these values per thread: the pre-routing handler and the logger of the same
// request run on the same worker thread, so each request is timed on its own.
thread_local std::chrono::steady_clock::time_point t_started;
// 0 means there is no envelope code to log, as for media, admin refusals and bare HTTP failures.
thread_local int t_apiCode = 0;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Returned for the version operation when no update has been announced and no content file
// answers. announceUpdate starts from it and replaces fields.
QJsonObject defaultVersion()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                       {QStringLiteral("name"), QStringLiteral("Tessaly校园版")},
                       {QStringLiteral("type"), QStringLiteral("1")},
                       {QStringLiteral("content"), QString()},
                       {QStringLiteral("url"), QString()},
                       {QStringLiteral("version"), QStringLiteral("1.2.6")},
                       {QStringLiteral("version_code"), 126},
                       {QStringLiteral("is_force"), 0},
                       {QStringLiteral("created_time"), QString()}};
}

// Fallback for the course-config operation, with every switch set to 1.
QJsonObject defaultCourseSwitches()
{
    return QJsonObject{{QStringLiteral("is_maobi_show"), 1}, {QStringLiteral("is_qianbi_show"), 1},
                       {QStringLiteral("is_gangbi_show"), 1}, {QStringLiteral("is_fenbi_show"), 1},
                       {QStringLiteral("is_tessaly_show"), 1}, {QStringLiteral("is_shufa_show"), 1}};
}

} // namespace

TsyServer::TsyServer(ServerOptions options)
    : m_options(std::move(options))
{
}

bool TsyServer::start(std::string& error)
{
    std::error_code ec;
    fs::create_directories(m_options.dataDir, ec);
    if (ec) {
        error = "cannot create data directory " + m_options.dataDir + ": " + ec.message();
        return false;
    }
    // Must come before the randombytes_buf calls used for upload names. A negative result means
    // failure; a repeated call is not an error.
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return false;
    }
    bool created = false;
    // created is true only for a new database file, so the demo data is seeded once and not again
    // on later starts.
    if (!m_db.open(m_options.dataDir + "/tsy-server.db", created, error))
        return false;
    m_content.load(m_options.contentDir);
    std::printf("content: %zu operation files from %s\n", m_content.fileCount(), m_options.contentDir.c_str());
    m_accounts = std::make_unique<AccountService>(m_db, TSY_SIGN_KEY, m_options.tokenTtl, m_options.smsTtl);
    m_classes = std::make_unique<ClassService>(m_db, m_content);
    m_media = std::make_unique<MediaStore>(m_options.mediaDir, m_options.dataDir, m_content.videoPrefixes());
    if (created) {
        if (m_content.hasSeed()) {
            int problems = SeedLoader(*m_accounts, *m_classes).apply(m_content.seed());
            std::printf("seed: demo data added%s\n", problems ? " with problems (see above)" : "");
        } else {
            std::printf("seed: no seed.json in the content folder, starting empty\n");
        }
    }
    // Only a warning; the server still starts.
    if (m_media->mediaDirEmpty())
        std::fprintf(stderr, "warning: media directory %s is missing or empty; run the media generator\n",
                     m_options.mediaDir.c_str());

    for (const std::string& rule : m_options.failRules) {
        // "path[:code[:message]]"
        Switches::Failure f;
        std::string path = rule;
        // "pc/v1/class/list:1001:busy" gives path pc/v1/class/list, code 1001 and message "busy".
        // Only the first two colons split, so the message may contain colons. A bare path keeps
        // code 500. Code text that is not a number reads as 0 through atoi.
        if (auto c = rule.find(':'); c != std::string::npos) {
            path = rule.substr(0, c);
            std::string rest = rule.substr(c + 1);
            auto m = rest.find(':');
            f.code = std::atoi(rest.substr(0, m).c_str());
            if (m != std::string::npos)
                f.msg = q(rest.substr(m + 1));
        }
        // A rule with no message gets the default busy message.
        if (f.msg.isEmpty())
            f.msg = QStringLiteral("服务器繁忙，请稍后再试");
        m_switches.setFailure(path, f);
    }
    // The empty path makes the start-up delay apply to every request.
    if (m_options.delayMs > 0)
        m_switches.setDelay(m_options.delayMs, {});

    addOperations();
    addRoutes();
    // Caps a request body at 64 MiB.
    m_http.set_payload_max_length(64 * 1024 * 1024);
    // With port 0 the system chooses. m_port keeps the port actually bound, because placeholders
    // are built from it.
    if (m_options.port == 0) {
        m_port = m_http.bind_to_any_port(m_options.bind);
        if (m_port <= 0) {
            error = "cannot bind " + m_options.bind;
            return false;
        }
    } else {
        if (!m_http.bind_to_port(m_options.bind, m_options.port)) {
            error = "cannot bind " + m_options.bind + ":" + std::to_string(m_options.port);
            return false;
        }
        m_port = m_options.port;
    }
    // A failed package write only warns, and no update is announced.
    if (m_options.updateVersion > 0
        && !announceUpdate(m_options.updateVersion, QStringLiteral("%1").arg(m_options.updateVersion),
                           QStringLiteral("演示更新包"), false))
        std::fprintf(stderr, "warning: the update package could not be written\n");
    return true;
}

void TsyServer::run()
{
    // Blocks until stop() is called, serving on the port start() bound; start must have succeeded
    // first.
    m_http.listen_after_bind();
}

// Called from another thread, this makes run() return.
void TsyServer::stop()
{
    m_http.stop();
}

bool TsyServer::fromLoopback(const httplib::Request& req)
{
    // Compares the peer address as text: IPv4 127.x.x.x, IPv6 ::1, or an IPv4-mapped 127 address.
    const std::string& a = req.remote_addr;
    return a.rfind("127.", 0) == 0 || a == "::1" || a.rfind("::ffff:127.", 0) == 0;
}

void TsyServer::sendEnvelope(httplib::Response& res, const ApiReply& reply)
{
    // time is stored as a double because JSON numbers are doubles.
    QJsonObject env{{QStringLiteral("code"), reply.code},
                    {QStringLiteral("msg"), reply.msg},
                    {QStringLiteral("time"), double(QDateTime::currentSecsSinceEpoch())},
                    {QStringLiteral("data"), reply.data}};
    // Recorded so the logger prints the envelope code next to the HTTP status.
    t_apiCode = reply.code;
    // Failures travel in the envelope: the HTTP status stays 200.
    res.status = 200;
    res.set_content(QJsonDocument(env).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

bool TsyServer::announceUpdate(int versionCode, const QString& version, const QString& notes, bool force)
{
    // The package goes into <dataDir>/update, which MediaStore::resolve serves at /update/<name>.
    // Version 127 writes tsy-update-127.zip.
    const fs::path dir = fs::path(m_options.dataDir) / "update";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string name = "tsy-update-" + std::to_string(versionCode) + ".zip";
    const std::string readme = "Tessaly校园版 " + version.toStdString() + " (" + std::to_string(versionCode) + ")\n\n"
        + notes.toStdString() + "\n";
    // If the zip cannot be written, the previously announced record stays in place.
    if (!ZipWriter::write((dir / name).string(), {{"README.txt", readme}, {"version.txt", std::to_string(versionCode)}}))
        return false;
    QJsonObject record = defaultVersion();
    record.insert(QStringLiteral("id"), QString::number(versionCode));
    record.insert(QStringLiteral("version"), version);
    record.insert(QStringLiteral("version_code"), versionCode);
    record.insert(QStringLiteral("content"), notes);
    // ${BASE} is left in the record; dispatch replaces it per request, so the link uses the host
    // the client asked.
    record.insert(QStringLiteral("url"), QStringLiteral("${BASE}/update/") + q(name));
    record.insert(QStringLiteral("is_force"), force ? 1 : 0);
    record.insert(QStringLiteral("created_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_switches.setUpdate(record);
    std::printf("update announced: version %d, package %s\n", versionCode, name.c_str());
    std::fflush(stdout);
    return true;
}

ApiReply TsyServer::contentReply(const std::string& operation, const FormFields& fields, const QJsonValue& fallback)
{
    // A content file matching the operation and fields comes first, then the fallback. An
    // Undefined fallback means there is none, so an empty object or null can still serve as a real
    // fallback.
    if (auto data = m_content.lookup(operation, fields))
        return ApiReply::ok(*data);
    if (!fallback.isUndefined())
        return ApiReply::ok(fallback);
    return ApiReply::fail(NoContent, QStringLiteral("请求的内容不存在"));
}

void TsyServer::addOperations()
{
    // pub routes need no token, teacher routes need a valid token, and content routes answer from
    // the content store with an optional fallback. Registering the same operation again replaces
    // the earlier entry.
    auto pub = [this](const std::string& op, Operation run) { m_operations[op] = Route{false, std::move(run)}; };
    auto teacher = [this](const std::string& op, Operation run) { m_operations[op] = Route{true, std::move(run)}; };
    auto content = [this](const std::string& op, bool needsTeacher,
                          QJsonValue fallback = QJsonValue(QJsonValue::Undefined)) {
        // op and fallback are copied into the closure, because the helper's parameters do not
        // outlive it.
        m_operations[op] = Route{needsTeacher, [this, op, fallback](const Call& c) {
                                     return contentReply(op, c.fields, fallback);
                                 }};
    };

    // Accounts: signed, checked inside.
    pub("api/v1/user/login", [this](const Call& c) { return m_accounts->login(c.fields); });
    // These need no sign-in; the account service checks their fields itself.
    pub("api/v1/user/register", [this](const Call& c) { return m_accounts->registerTeacher(c.fields); });
    pub("api/v1/user/sendsms", [this](const Call& c) { return m_accounts->sendSms(c.fields); });
    pub("api/v1/user/forget/password", [this](const Call& c) { return m_accounts->forgetPassword(c.fields); });
    pub("api/v1/user/reset/password", [this](const Call& c) { return m_accounts->changePassword(c.fields); });

    // Asked before sign-in.
    pub("pc/v1/school/network/list", [this](const Call&) { return ApiReply::ok(m_content.networkList()); });
    pub("pc/v1/school/version", [this](const Call& c) {
        // An announced update comes before the content file and the built-in default.
        if (auto announced = m_switches.update())
            return ApiReply::ok(*announced);
        return contentReply("pc/v1/school/version", c.fields, defaultVersion());
    });
    content("pc/v1/material/list", false);
    content("pc/v1/material/check/qianbi", false, QJsonObject{{QStringLiteral("is_show"), 1}});
    content("pc/v2/config/course", false, defaultCourseSwitches());
    content("pc/v2/school/pop", false, QJsonObject{{QStringLiteral("img"), QString()}, {QStringLiteral("is_pop"), 0}});
    // Always succeeds with no data.
    pub("pc/v2/soft/exit", [](const Call&) { return ApiReply::ok(); });

    // Textbooks and characters.
    content("pc/v1/material/catalog/list", true);
    content("pc/v1/material/character/list", true);
    content("pc/v1/material/lesson/audio", true);
    content("pc/v1/material/character/enjoy", true);
    teacher("pc/v1/material/character/search",
            [this](const Call& c) { return m_classes->searchCharacter(c.teacher, c.fields); });
    teacher("pc/v1/material/character/search/history",
            [this](const Call& c) { return m_classes->searchHistory(c.teacher, c.fields); });

    // Classes and homework.
    teacher("pc/v1/class/list", [this](const Call& c) { return m_classes->classList(c.teacher); });
    teacher("pc/v1/class/member/list", [this](const Call& c) { return m_classes->memberList(c.teacher, c.fields); });
    content("pc/v1/class/grade/list", true);
    content("pc/v1/class/class/list", true);
    teacher("pc/v1/class/delete", [this](const Call& c) { return m_classes->deleteClass(c.teacher, c.fields); });
    teacher("pc/v1/class/create", [this](const Call& c) { return m_classes->createClass(c.teacher, c.fields); });
    teacher("pc/v1/teacher/homework/assign",
            [this](const Call& c) { return m_classes->assignHomework(c.teacher, c.fields); });
    teacher("pc/v1/teacher/homework/delete",
            [this](const Call& c) { return m_classes->deleteHomework(c.teacher, c.fields); });
    teacher("pc/v1/teacher/homework/list",
            [this](const Call& c) { return m_classes->homeworkList(c.teacher, c.fields); });
    teacher("pc/v1/teacher/homework/check",
            [this](const Call& c) { return m_classes->checkList(c.teacher, c.fields, QStringLiteral("${BASE}")); });
    teacher("pc/v1/teacher/homework/remark",
            [this](const Call& c) { return m_classes->remarkHomework(c.teacher, c.fields); });

    // Content libraries.
    for (const char* op : {"pc/v2/guoxuejingdian/list", "pc/v2/guoxuejingdian/catalog/list",
                           "pc/v2/guoxuejingdian/offschool/catalog/list",
                           "pc/v2/guoxuejingdian/offschool/sentence/list", "pc/v2/tv/class", "pc/v2/tv/class_info",
                           "pc/v2/school/shufaketang/category", "pc/v2/school/shufaketang/category_info",
                           "pc/v2/bihua/jbbh", "pc/v2/bihua/fhbh", "pc/v1/yingbi/pianpang/list", "pc/v1/zishi/list",
                           "pc/v1/zishi/catalog/list", "pc/v1/zishi/section/list"})
        content(op, true);
}

ApiReply TsyServer::dispatch(const std::string& operation, const FormFields& fields,
                             const ContentStore::Placeholders& places)
{
    // Registered operations are looked up first, then any content file; otherwise the operation is
    // unknown.
    auto it = m_operations.find(operation);
    Route route;
    if (it != m_operations.end()) {
        route = it->second;
    } else if (m_content.has(operation)) {
        // A content file for an operation not listed above: served to signed-in teachers.
        route = Route{true, [this, operation](const Call& c) { return contentReply(operation, c.fields); }};
    } else {
        return ApiReply::fail(UnknownOperation, QStringLiteral("接口不存在"));
    }
    int64_t teacher = 0;
    if (route.needsTeacher) {
        // The token comes from the "token" form field. Public routes skip this check and run with
        // teacher 0.
        auto uid = m_accounts->authenticate(fields.value("token"));
        if (!uid)
            return ApiReply::fail(TokenInvalid, tokenInvalidMessage());
        teacher = *uid;
    }
    // Placeholders are replaced after the operation runs, so links from services, content files
    // and the update record all get the requesting host.
    ApiReply reply = route.run(Call{fields, teacher, places});
    reply.data = ContentStore::substitute(reply.data, places);
    return reply;
}

void TsyServer::handleApi(const httplib::Request& req, httplib::Response& res, const FormFields& fields)
{
    // "/pc/v1/class/list" gives "pc/v1" + "/" + "class/list".
    const std::string operation = req.matches[1].str() + "/" + req.matches[2].str();
    // Injected failures are checked before the token and before dispatch, so they apply even to
    // signed-out callers.
    if (auto failure = m_switches.takeFailure(operation)) {
        // A non-zero HTTP status is answered with an empty body and no envelope, and is logged
        // without a code.
        if (failure->httpStatus > 0) {
            res.status = failure->httpStatus;
            t_apiCode = 0;
            return;
        }
        sendEnvelope(res, ApiReply::fail(failure->code, failure->msg));
        return;
    }
    // Placeholders are built from the Host header and the bound port.
    const auto places = m_content.placeholders(req.get_header_value("Host"), m_port);
    sendEnvelope(res, dispatch(operation, fields, places));
}

void TsyServer::handleMedia(const httplib::Request& req, httplib::Response& res)
{
    t_apiCode = 0;
    // Keyed by the request path, normalised by Switches. Only failures with an HTTP status apply
    // here; envelope-only failures have no effect on media.
    if (auto failure = m_switches.takeFailure(req.path); failure && failure->httpStatus > 0) {
        res.status = failure->httpStatus;
        return;
    }
    auto file = m_media->resolve(req.path);
    if (!file) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    // Only a query of exactly "vframe/jpg/offset/N" with 1 to 6 digits is used:
    // "/v/a.mp4?vframe/jpg/offset/5" serves the frame at 5 seconds. Any other query is ignored and
    // the file is served as is.
    if (auto qpos = req.target.find('?'); qpos != std::string::npos) {
        static const QRegularExpression vframe(QStringLiteral("^vframe/jpg/offset/(\\d{1,6})$"));
        const auto m = vframe.match(q(req.target.substr(qpos + 1)));
        if (m.hasMatch()) {
            file = m_media->frame(*file, m.captured(1).toInt());
            if (!file) {
                res.status = 404;
                res.set_content("no frame\n", "text/plain; charset=utf-8");
                return;
            }
        }
    }
    std::error_code ec;
    const size_t size = size_t(fs::file_size(*file, ec));
    // Range requests are cut by httplib, which calls the content provider with each range's offset
    // and length.
    res.set_header("Accept-Ranges", "bytes");
    // The digest describes the whole file, so it goes only with whole-file answers.
    if (req.ranges.empty())
        res.set_header("Content-Md5", m_media->md5Base64(*file));
    // One stream per request, held by a shared_ptr so it lives as long as httplib keeps the
    // provider.
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    res.set_content_provider(
        size, MediaStore::contentType(*file),
        [stream](size_t offset, size_t length, httplib::DataSink& sink) {
            char buf[64 * 1024];
            // clear() resets end-of-file left by an earlier call, since the provider may be called
            // once for each range and must seek again each time.
            stream->clear();
            stream->seekg(std::streamoff(offset));
            while (length > 0) {
                const size_t n = std::min(length, sizeof buf);
                stream->read(buf, std::streamsize(n));
                const auto got = size_t(stream->gcount());
                // Returning false ends the answer when the file ends early or the client stops
                // reading.
                if (got == 0)
                    return false;
                if (!sink.write(buf, got))
                    return false;
                length -= got;
                offset += got;
            }
            return true;
        });
}

void TsyServer::handleAdmin(const std::string& action, const httplib::Request& req, httplib::Response& res,
                            const FormFields& f)
{
    // Every admin action is checked against the loopback address first; other callers get 403 with
    // an empty body.
    if (!fromLoopback(req)) {
        res.status = 403;
        return;
    }
    if (action == "status") {
        sendEnvelope(res, ApiReply::ok(m_switches.state()));
    } else if (action == "sms") {
        // Returns the last code kept for the mobile number, or a failure when there is none.
        const std::string code = m_accounts->lastSmsCode(f.value("mobile"));
        sendEnvelope(res, code.empty() ? ApiReply::fail(BadSmsCode, QStringLiteral("没有有效的验证码"))
                                       : ApiReply::ok(QJsonObject{{QStringLiteral("code"), q(code)}}));
    } else if (action == "update") {
        const long long code = f.number("version_code", 0);
        // A missing, zero or negative version_code clears the announcement instead.
        if (code <= 0) {
            m_switches.clearUpdate();
            sendEnvelope(res, ApiReply::ok());
            return;
        }
        const QString version = f.filled("version") ? f.text("version") : QString::number(code);
        const QString notes = f.filled("content") ? f.text("content") : QStringLiteral("演示更新包");
        // is_force must be exactly 1 to force the update.
        sendEnvelope(res, announceUpdate(int(code), version, notes, f.number("is_force", 0) == 1)
                              ? ApiReply::ok()
                              : ApiReply::fail(ServerError, QStringLiteral("更新包写入失败")));
    } else if (action == "expire-tokens") {
        m_accounts->expireAllTokens();
        std::printf("all sign-in tokens expired\n");
        sendEnvelope(res, ApiReply::ok());
    } else if (action == "fail") {
        // A call without a path clears every failure.
        if (!f.filled("path")) {
            m_switches.clearFailures();
            sendEnvelope(res, ApiReply::ok());
            return;
        }
        Switches::Failure failure;
        failure.code = int(f.number("code", 500));
        failure.msg = f.filled("msg") ? f.text("msg") : QStringLiteral("服务器繁忙，请稍后再试");
        failure.httpStatus = int(f.number("http_status", 0));
        // times defaults to -1, and 0 is also turned into -1, which lasts until cleared; times=3
        // fails the next three replies.
        failure.remaining = int(f.number("times", -1));
        if (failure.remaining == 0)
            failure.remaining = -1;
        m_switches.setFailure(f.value("path"), failure);
        sendEnvelope(res, ApiReply::ok(m_switches.state()));
    } else if (action == "delay") {
        // A negative ms is clamped to 0, which turns the delay off. An empty path delays every
        // request.
        m_switches.setDelay(int(std::max(0LL, f.number("ms", 0))), f.value("path"));
        sendEnvelope(res, ApiReply::ok(m_switches.state()));
    } else if (action == "reset") {
        m_switches.clearAll();
        sendEnvelope(res, ApiReply::ok());
    } else if (action == "class/join") {
        // The code is trimmed and uppercased before the lookup, so " ab12 " finds "AB12".
        const int64_t bid = m_classes->classByCode(f.text("banji_code").trimmed().toUpper().toStdString());
        if (!bid) {
            sendEnvelope(res, ApiReply::fail(UnknownClass, QStringLiteral("班级不存在")));
            return;
        }
        if (!f.filled("nickname")) {
            sendEnvelope(res, ApiReply::fail(MissingField, missingField(QStringLiteral("nickname"))));
            return;
        }
        // A missing uid is passed on as 0 for addStudent to handle.
        const int64_t uid = m_classes->addStudent(f.number("uid", 0), f.value("nickname"), f.value("avatar"));
        if (!uid || !m_classes->addMember(bid, uid)) {
            sendEnvelope(res, ApiReply::fail(ServerError, QStringLiteral("加入班级失败")));
            return;
        }
        sendEnvelope(res, ApiReply::ok(QJsonObject{{QStringLiteral("uid"), QString::number(uid)},
                                                   {QStringLiteral("bid"), QString::number(bid)}}));
    } else if (action == "homework/submit") {
        const long long work = f.number("work_id", 0);
        const long long uid = f.number("uid", 0);
        // The homework and the student's membership are both checked before anything is written to
        // disk.
        if (!m_classes->homeworkExists(work)) {
            sendEnvelope(res, ApiReply::fail(UnknownHomework, QStringLiteral("作业不存在")));
            return;
        }
        if (!m_classes->studentInHomeworkClass(work, uid)) {
            sendEnvelope(res, ApiReply::fail(NotYourClass, QStringLiteral("该学生不在此班级")));
            return;
        }
        // Photos are stored under names of our own; the sender's file names are not used as paths.
        const fs::path dir = fs::path(m_options.dataDir) / "uploads" / std::to_string(work);
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::vector<std::string> paths;
        int n = 0;
        for (const FormFields::File& part : f.files()) {
            // Only image/png is stored as .png; every other content type gets .jpg.
            const std::string ext = part.contentType == "image/png" ? ".png" : ".jpg";
            // 6 random bytes make 12 hex characters plus the terminating NUL, hence 13. A name
            // looks like "42_1_<12 hex>.jpg"; n numbers the parts of one submission.
            unsigned char rnd[6];
            randombytes_buf(rnd, sizeof rnd);
            char tag[13];
            sodium_bin2hex(tag, sizeof tag, rnd, sizeof rnd);
            const std::string file = std::to_string(uid) + "_" + std::to_string(++n) + "_" + tag + ext;
            std::ofstream out(dir / file, std::ios::binary);
            out.write(part.content.data(), std::streamsize(part.content.size()));
            // Only files that were fully written are listed. The path is relative to the data
            // folder and is served through resolve's uploads prefix.
            if (out)
                paths.push_back("uploads/" + std::to_string(work) + "/" + file);
        }
        // If no file part was written, the submission counts as having no photo.
        if (paths.empty()) {
            sendEnvelope(res, ApiReply::fail(MissingField, missingField(QStringLiteral("photo"))));
            return;
        }
        // The empty back_time is left for addSubmission to handle.
        sendEnvelope(res, m_classes->addSubmission(work, uid, {}, paths)
                              ? ApiReply::ok()
                              : ApiReply::fail(ServerError, QStringLiteral("提交失败")));
    } else {
        // Unknown actions get 404 with an empty body.
        res.status = 404;
    }
}

void TsyServer::addRoutes()
{
    // Runs before routing for every request. It records the start time, resets the code, and
    // sleeps on the worker thread for any delay, except on /admin/ paths, which are never delayed.
    // Returning Unhandled lets normal routing go on.
    m_http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        t_started = std::chrono::steady_clock::now();
        t_apiCode = 0;
        if (req.path.rfind("/admin/", 0) != 0) {
            std::string path = req.path;
            if (int ms = m_switches.delayFor(path); ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (!m_options.quiet) {
        // Path and status only: fields (passwords, tokens) are never written.
        m_http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                  - t_started)
                                .count();
            // A code is printed only when the envelope code is non-zero; otherwise the line shows
            // just the method, path, status and time.
            if (t_apiCode)
                std::printf("%s %s %d code=%d %lldms\n", req.method.c_str(), req.path.c_str(), res.status, t_apiCode,
                            static_cast<long long>(ms));
            else
                std::printf("%s %s %d %lldms\n", req.method.c_str(), req.path.c_str(), res.status,
                            static_cast<long long>(ms));
            std::fflush(stdout);
        });
    }
    // A thrown exception is logged with its path and answered with a server-error envelope, so the
    // client still gets HTTP 200 with a JSON body.
    m_http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error in %s: %s\n", req.path.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "error in %s\n", req.path.c_str());
        }
        sendEnvelope(res, ApiReply::fail(ServerError, QStringLiteral("服务器内部错误，请稍后再试")));
    });

    // Reads the request's form: multipart parts (an empty form is valid too) or a url-encoded body.
    auto readForm = [](const httplib::Request& req, const httplib::ContentReader& reader) {
        // For multipart forms, each header starts a new part and data is added to the newest part.
        // A part counts as a file when it names a filename. Query parameters are read through the
        // FormFields constructor.
        if (req.is_multipart_form_data()) {
            FormFields fields(req, std::string());
            std::vector<std::pair<FormFields::File, bool>> parts;
            reader(
                [&parts](const httplib::MultipartFormData& header) {
                    FormFields::File f{header.name, header.filename, header.content_type, {}};
                    parts.emplace_back(std::move(f), !header.filename.empty());
                    return true;
                },
                [&parts](const char* data, size_t n) {
                    // Data arriving before any part header has nowhere to go and is dropped.
                    if (!parts.empty())
                        parts.back().first.content.append(data, n);
                    return true;
                });
            for (auto& [part, isFile] : parts)
                fields.addPart(std::move(part), isFile);
            return fields;
        }
        std::string body;
        // A url-encoded body is read whole before it is parsed.
        reader([&body](const char* data, size_t n) {
            body.append(data, n);
            return true;
        });
        return FormFields(req, body);
    };
    // Only these three prefixes reach the API. The second capture takes the rest of the path,
    // slashes included.
    m_http.Post(R"(/(api/v1|pc/v1|pc/v2)/(.+))",
                [this, readForm](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
                    handleApi(req, res, readForm(req, reader));
                });
    m_http.Post(R"(/admin/(.+))", [this, readForm](const httplib::Request& req, httplib::Response& res,
                                                   const httplib::ContentReader& reader) {
        handleAdmin(req.matches[1].str(), req, res, readForm(req, reader));
    });
    // Only status and sms are answered for GET; other admin actions need POST.
    m_http.Get(R"(/admin/(status|sms))", [this](const httplib::Request& req, httplib::Response& res) {
        handleAdmin(req.matches[1].str(), req, res, FormFields(req, std::string()));
    });
    // This catch-all is registered last, after the admin route. Any other GET, including an admin
    // action such as /admin/fail, is handed to handleMedia.
    m_http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handleMedia(req, res); });
}
