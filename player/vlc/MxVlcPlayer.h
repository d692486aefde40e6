/*
 * Declares a QML-facing player whose getters return cached members. Setters and the queued libVLC
 * events update these members, never the getters. Writable properties reach libVLC through their
 * setters, while state, length, seekable and bufferProgress change only through events and media
 * resets. Frames arrive through frameReady as finished images.
 */
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

struct libvlc_media_player_t;
struct libvlc_event_t;

// "VlcPlayer" of the VLCQt module, over libVLC 3. Video is decoded into memory and handed to a
// VlcVideoOutput as images; states are libVLC's numbers 0..7.
class MxVlcPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool autoplay READ autoplay WRITE setAutoplay NOTIFY autoplayChanged)
    Q_PROPERTY(int logLevel READ logLevel WRITE setLogLevel NOTIFY logLevelChanged)
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
    Q_PROPERTY(float position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool seekable READ seekable NOTIFY seekableChanged)
    Q_PROPERTY(float bufferProgress READ bufferProgress NOTIFY bufferProgressChanged)
public:
    enum State { Idle = 0, Opening, Buffering, Playing, Paused, Stopped, Ended, Error };
    Q_ENUM(State)
    enum LogLevel { DebugLevel = 0, NoticeLevel = 2, WarningLevel = 3, ErrorLevel = 4, DisabledLevel = 5 };
    Q_ENUM(LogLevel)

    explicit MxVlcPlayer(QObject* parent = nullptr);
    ~MxVlcPlayer() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    bool autoplay() const { return m_autoplay; }
    void setAutoplay(bool on);
    int logLevel() const { return m_logLevel; }
    void setLogLevel(int level);
    int state() const { return m_state; }
    float position() const { return m_position; }
    void setPosition(float pos);
    int time() const { return m_time; }
    void setTime(int ms);
    int length() const { return m_length; }
    int volume() const { return m_volume; }
    void setVolume(int v);
    bool seekable() const { return m_seekable; }
    float bufferProgress() const { return m_buffer; }

    // The address libVLC is given for a url text (local paths become file addresses).
    static QByteArray location(const QString& url);

public slots:
    void play();
    void pause();
    void resume();
    void togglePause();
    void stop();

signals:
    void urlChanged();
    void autoplayChanged();
    void logLevelChanged();
    void stateChanged();
    void positionChanged();
    void timeChanged();
    void lengthChanged();
    void volumeChanged();
    void seekableChanged();
    void bufferProgressChanged();
    void frameReady(const QImage& frame);

private:
    struct Sink;
    // Static so it can serve as a libVLC callback; opaque is the player.
    static void onEvent(const libvlc_event_t* ev, void* opaque);
    void handleEvent(int type, float value, qint64 number);
    void setState(int s);
    void openMedia();
    void applyVolume();

    libvlc_media_player_t* m_mp = nullptr;
    Sink* m_sink = nullptr;
    QString m_url;
    bool m_autoplay = false;
    // True once the current url's media is set on the player. setPosition and setTime do nothing
    // while it is false.
    bool m_mediaSet = false;
    // Set by stop so that a Stopped event overrides an Ended state.
    bool m_stopRequested = false;
    int m_logLevel = WarningLevel;
    // One of State, changed only through setState.
    int m_state = Idle;
    // Fraction 0..1 of the length.
    float m_position = 0;
    // Milliseconds, like m_length; 0 while unknown.
    int m_time = 0;
    int m_length = 0;
    // Percent 0..100, sent again to libVLC whenever playback starts.
    int m_volume = 80;
    bool m_seekable = false;
    // Buffer fill as 0..1.
    float m_buffer = 0;
};
