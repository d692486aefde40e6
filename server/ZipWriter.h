#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes a small zip archive with stored (uncompressed) entries: the announced update package.
class ZipWriter
{
public:
    using Entry = std::pair<std::string, std::string>; // name, bytes
    static bool write(const std::string& path, const std::vector<Entry>& entries);
    static unsigned long crc32(const std::string& data);
};
