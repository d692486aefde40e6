/*
 * Builds a zip archive in memory and writes it in one go. Each entry adds a local header, its name
 * and its raw bytes to `body`, and a matching central-directory record to `central`. An end record
 * then gives the entry count and the size and position of the directory. Entries are stored
 * uncompressed, so both size fields hold the same byte count.
 */
#include "ZipWriter.h"

#include <cstdint>
#include <fstream>

namespace {

// Zip fields are little-endian, low byte first: 0x0800 is written as bytes 00 08.
void put16(std::string& out, uint16_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

} // namespace

unsigned long ZipWriter::crc32(const std::string& data)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

bool ZipWriter::write(const std::string& path, const std::vector<Entry>& entries)
{
    std::string body, central;
    const uint16_t dosTime = 0, dosDate = (1 << 5) | 1; // 1980-01-01
    for (const auto& [name, data] : entries) {
        // The position where this entry's local header starts, which its central record must hold.
        const uint32_t offset = uint32_t(body.size());
        const uint32_t crc = uint32_t(crc32(data));
        // Local header.
        put32(body, 0x04034b50);
        put16(body, 20);
        put16(body, 0x0800); // names are UTF-8
        put16(body, 0);      // stored
        put16(body, dosTime);
        put16(body, dosDate);
        put32(body, crc);
        put32(body, uint32_t(data.size()));
        put32(body, uint32_t(data.size()));
        put16(body, uint16_t(name.size()));
        put16(body, 0);
        body += name;
        body += data;
        // Central directory entry.
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, 0);
        put16(central, dosTime);
        put16(central, dosDate);
        put32(central, crc);
        put32(central, uint32_t(data.size()));
        put32(central, uint32_t(data.size()));
        put16(central, uint16_t(name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, uint16_t(entries.size()));
    put16(end, uint16_t(entries.size()));
    put32(end, uint32_t(central.size()));
    // The directory starts right after the last entry's data, so its offset is the size of `body`.
    put32(end, uint32_t(body.size()));
    put16(end, 0);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << body << central << end;
    // False when the file could not be opened or written.
    return bool(f);
}
