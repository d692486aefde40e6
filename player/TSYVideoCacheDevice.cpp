/*
 * Wraps TSYVideoCacheFile as a read-only QIODevice. open() has the file check its header. The base
 * device is then opened unbuffered, so each read reaches readData() with pos() equal to the offset
 * in the plain video, and the file deciphers as needed.
 */
#include "player/TSYVideoCacheDevice.h"

TSYVideoCacheDevice::TSYVideoCacheDevice(const QString& path, QObject* parent)
    : QIODevice(parent)
    , m_path(path)
{
}

TSYVideoCacheDevice::~TSYVideoCacheDevice()
{
    close();
}

bool TSYVideoCacheDevice::open(OpenMode mode)
{
    // Any write mode, or a mode without reading, is refused before the file is touched.
    if ((mode & WriteOnly) || !(mode & ReadOnly)) {
        setErrorString(QStringLiteral("cache files are read only"));
        return false;
    }
    QString why;
    m_openError = m_file.open(m_path, &why);
    if (m_openError != TSYVideoCacheFile::NoError) {
        setErrorString(why);
        return false;
    }
    return QIODevice::open(ReadOnly | Unbuffered);
}

void TSYVideoCacheDevice::close()
{
    if (isOpen())
        QIODevice::close();
    m_file.close();
}

qint64 TSYVideoCacheDevice::size() const
{
    return m_file.isOpen() ? m_file.size() : 0;
}

bool TSYVideoCacheDevice::seek(qint64 pos)
{
    // Seeking to exactly size() is allowed and gives end of data.
    if (pos < 0 || pos > size())
        return false;
    return QIODevice::seek(pos);
}

qint64 TSYVideoCacheDevice::readData(char* data, qint64 maxlen)
{
    const qint64 n = m_file.read(pos(), data, maxlen);
    if (n < 0)
        setErrorString(QStringLiteral("cache file read failed"));
    return n;
}

qint64 TSYVideoCacheDevice::writeData(const char*, qint64)
{
    return -1;
}
