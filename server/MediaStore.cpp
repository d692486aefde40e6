/*
 * Maps request paths to files under the media folder or under the data folder's uploads and update
 * subfolders, and serves each file's MD5 digest from a cache keyed by size and modification time.
 * It also maps file extensions to MIME types and makes JPEG frames of videos by running ffmpeg as
 * a child process. resolve only reads members, while md5Base64 and frame each lock their own
 * mutex, so request threads can call them at the same time. A frame is written to a temporary name
 * under the data folder's cache/vframe and renamed into place only once ffmpeg has produced a
 * non-empty image.
 */
#include "MediaStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

// Passed to posix_spawnp so that ffmpeg runs with the server's own environment, including the PATH
// used to find it.
extern char** environ;

MediaStore::MediaStore(std::string mediaDir, std::string dataDir, std::vector<std::string> videoPrefixes)
    : m_mediaDir(std::move(mediaDir))
    , m_dataDir(std::move(dataDir))
    , m_prefixes(std::move(videoPrefixes))
{
}

// A missing path or a non-directory counts as empty. Errors go into ec instead of being thrown,
// and is_empty returns false on an error, so a folder that cannot be listed counts as not empty.
bool MediaStore::mediaDirEmpty() const
{
    std::error_code ec;
    return !fs::is_directory(m_mediaDir, ec) || fs::is_empty(m_mediaDir, ec);
}

std::optional<fs::path> MediaStore::resolve(const std::string& urlPath) const
{
    // Splits on '/'. Because the loop runs while start <= size, the text after the last slash is
    // also taken, and empty pieces from leading, doubled or trailing slashes are skipped:
    // "/v/a//b.mp4" gives {"v", "a", "b.mp4"}.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= urlPath.size()) {
        size_t slash = urlPath.find('/', start);
        if (slash == std::string::npos)
            slash = urlPath.size();
        std::string seg = urlPath.substr(start, slash - start);
        start = slash + 1;
        if (seg.empty())
            continue;
        // No way out of the served folders, and nothing hidden.
        if (seg[0] == '.' || seg.find('\\') != std::string::npos || seg.find('\0') != std::string::npos)
            return std::nullopt;
        parts.push_back(seg);
    }
    // A path made only of slashes names nothing.
    if (parts.empty())
        return std::nullopt;
    fs::path base = m_mediaDir;
    // A first segment equal to a video prefix is dropped and the rest is looked up in the media
    // folder, so with prefix "v", "/v/a/b.mp4" becomes <mediaDir>/a/b.mp4. "uploads" or "update"
    // switches to that subfolder of the data folder. Any other first segment stays part of the
    // path under the media folder.
    if (std::find(m_prefixes.begin(), m_prefixes.end(), parts.front()) != m_prefixes.end()) {
        parts.erase(parts.begin());
    } else if (parts.front() == "uploads" || parts.front() == "update") {
        base = fs::path(m_dataDir) / parts.front();
        parts.erase(parts.begin());
    }
    // A prefix on its own, such as "/uploads", names no file.
    if (parts.empty())
        return std::nullopt;
    fs::path file = base;
    for (const std::string& p : parts)
        file /= fs::u8path(p);
    std::error_code ec;
    // Directories, missing files and anything else that is not a regular file give nothing, so a
    // request never lists a folder.
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::string MediaStore::md5Base64(const fs::path& file)
{
    // Size and time are read without the lock. On an error ec is set and the values stay unusable,
    // so the cache entry simply fails to match.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec);
    {
        std::lock_guard<std::mutex> lock(m_digestMutex);
        auto it = m_digests.find(file.string());
        if (it != m_digests.end() && it->second.size == size && it->second.time == time)
            return it->second.md5;
    }
    QFile f(QString::fromStdString(file.string()));
    // An unreadable file gives an empty string. Failures are not cached, so the next call tries
    // again.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&f))
        return {};
    // A 16-byte MD5 becomes 24 Base64 characters, the form the Content-Md5 header carries.
    const std::string md5 = hash.result().toBase64().toStdString();
    std::lock_guard<std::mutex> lock(m_digestMutex);
    m_digests[file.string()] = Digest{size, time, md5};
    return md5;
}

std::string MediaStore::contentType(const fs::path& file)
{
    std::string ext = file.extension().string();
    // The extension is lowercased first, so "clip.MP4" matches ".mp4". A file with an unknown
    // extension or none gets application/octet-stream.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::map<std::string, std::string> types = {
        {".mp4", "video/mp4"},        {".m4v", "video/mp4"},       {".webm", "video/webm"},
        {".mp3", "audio/mpeg"},       {".m4a", "audio/mp4"},       {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},        {".png", "image/png"},       {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},      {".gif", "image/gif"},       {".svg", "image/svg+xml"},
        {".lrc", "text/plain; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"},
        {".json", "application/json; charset=utf-8"}, {".zip", "application/zip"},
    };
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool MediaStore::runFfmpeg(const std::vector<std::string>& args)
{
    // The argv pointers point into the strings of args, which must stay alive until the spawn
    // returns. args[0] becomes the child's argv[0].
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin, stdout and stderr of the child go to /dev/null, so ffmpeg cannot wait for input or
    // write into the server's log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Arguments go straight to the program: no shell sees the file names.
    int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A non-zero rc means the spawn failed, for example when no ffmpeg is found on PATH.
    if (rc != 0)
        return false;
    int status = 0;
    // Waits for the child synchronously. Success needs a normal exit with status 0; a signal or
    // any other exit code gives false.
    if (waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<fs::path> MediaStore::frame(const fs::path& video, int second)
{
    std::error_code ec;
    // A ready-made frame next to the video wins: clip.mp4 with second 3 looks for
    // clip.mp4.vframe-3.jpg. Its age is not checked.
    fs::path ready = video;
    ready += ".vframe-" + std::to_string(second) + ".jpg";
    if (fs::is_regular_file(ready, ec))
        return ready;

    // The cache name is the hex MD5 of the video's path plus the second, for example <32
    // hex>_3.jpg, so two videos with the same file name in different folders do not collide.
    const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(video.string()),
                                                    QCryptographicHash::Md5).toHex();
    const fs::path dir = fs::path(m_dataDir) / "cache" / "vframe";
    const fs::path out = dir / (key.toStdString() + "_" + std::to_string(second) + ".jpg");
    // The lock is held through the check, ffmpeg and the rename. This makes all frame requests
    // wait for one another, and two requests for the same frame never write the temporary file
    // together.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // A cached frame is reused only if it is not older than the video, so a replaced video gets a
    // fresh frame.
    if (fs::is_regular_file(out, ec) && fs::last_write_time(out, ec) >= fs::last_write_time(video, ec))
        return out;
    fs::create_directories(dir, ec);
    const fs::path tmp = dir / (key.toStdString() + "_" + std::to_string(second) + ".tmp.jpg");
    const std::string in = video.string();
    // At the second asked for; a shorter video gives its last frame, failing that its first.
    const std::vector<std::vector<std::string>> attempts = {
        {"ffmpeg", "-v", "error", "-y", "-ss", std::to_string(second), "-i", in, "-frames:v", "1", "-q:v", "4",
         tmp.string()},
        {"ffmpeg", "-v", "error", "-y", "-sseof", "-0.5", "-i", in, "-frames:v", "1", "-q:v", "4", tmp.string()},
        {"ffmpeg", "-v", "error", "-y", "-i", in, "-frames:v", "1", "-q:v", "4", tmp.string()},
    };
    // The attempts run in order: the asked-for second, then half a second before the end (-sseof
    // -0.5), then the first frame. The temporary file is removed before each try so that a file
    // left by an earlier failed run is not taken for output. A failed rename falls through to the
    // next attempt.
    for (const auto& args : attempts) {
        fs::remove(tmp, ec);
        if (runFfmpeg(args) && fs::is_regular_file(tmp, ec) && fs::file_size(tmp, ec) > 0) {
            fs::rename(tmp, out, ec);
            if (!ec)
                return out;
        }
    }
    // When all three attempts fail, any partial temporary file is removed and there is no frame.
    fs::remove(tmp, ec);
    return std::nullopt;
}
