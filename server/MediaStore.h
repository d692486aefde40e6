#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Media files behind the video-server prefixes and the content host, their digests and cover frames.
class MediaStore
{
public:
    MediaStore(std::string mediaDir, std::string dataDir, std::vector<std::string> videoPrefixes);

    // The file for a (percent-decoded) request path, or nothing for unknown or unsafe paths.
    std::optional<std::filesystem::path> resolve(const std::string& urlPath) const;
    // Base64 of the MD5 digest of the whole file (the "Content-Md5" value), cached by size and time.
    std::string md5Base64(const std::filesystem::path& file);
    static std::string contentType(const std::filesystem::path& file);
    // A JPEG of the video at `second`: a ready-made "<video>.vframe-<N>.jpg", else made with ffmpeg.
    std::optional<std::filesystem::path> frame(const std::filesystem::path& video, int second);

    const std::string& mediaDir() const { return m_mediaDir; }
    bool mediaDirEmpty() const;

private:
    struct Digest
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::string md5;
    };
    static bool runFfmpeg(const std::vector<std::string>& args);

    std::string m_mediaDir;
    std::string m_dataDir;
    std::vector<std::string> m_prefixes;
    std::mutex m_digestMutex;
    std::map<std::string, Digest> m_digests;
    std::mutex m_frameMutex;
};
