#pragma once

#include "player/TSYVideoCacheFile.h"

#include <QIODevice>

// Read-only, seekable view of a cache file as the plain video it holds.
class TSYVideoCacheDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit TSYVideoCacheDevice(const QString& path, QObject* parent = nullptr);
    ~TSYVideoCacheDevice() override;

    // Opens for reading only; false (with errorString()) when the file is missing or not a valid cache file.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    QString fileName() const { return m_path; }
    TSYVideoCacheFile::Error openError() const { return m_openError; }

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    QString m_path;
    TSYVideoCacheFile m_file;
    TSYVideoCacheFile::Error m_openError = TSYVideoCacheFile::NoError;
};
