/*
 * Declares the QML-facing player. Position, duration, seeking, mute, buffering and availability
 * are read straight from the QMediaPlayer it owns. State, status, error, volume and loops are kept
 * in its own fields, so loop restarts and failed cache opens can be hidden from, or reported to,
 * the page on its own terms. Each property change is announced by its NOTIFY signal, and stopped,
 * paused and playing add one signal per state.
 */
#pragma once

#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QUrl>

class MxAVVideoSurface;
class TSYVideoCacheDevice;

// "MediaPlayer" of the QtAV module, over Qt Multimedia. Besides ordinary addresses it plays
// "mxpb://..." (the http resource of the same path, streamed) and "mxfs://" + path (a cache file,
// read through the deciphering device).
class MxAVMediaPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool autoLoad READ autoLoad WRITE setAutoLoad NOTIFY autoLoadChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(PlaybackState playbackState READ playbackState NOTIFY playbackStateChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool seekable READ isSeekable NOTIFY seekableChanged)
    Q_PROPERTY(qreal volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(qreal bufferProgress READ bufferProgress NOTIFY bufferProgressChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY hasAudioChanged)
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorChanged)
public:
    enum PlaybackState { StoppedState, PlayingState, PausedState };
    Q_ENUM(PlaybackState)
    enum Status { UnknownStatus, NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, InvalidMedia };
    Q_ENUM(Status)
    enum Loop { Infinite = -1 };
    Q_ENUM(Loop)
    enum Error { NoError, ResourceError, FormatError, NetworkError, AccessDenied, ServiceMissing };
    Q_ENUM(Error)

    explicit MxAVMediaPlayer(QObject* parent = nullptr);
    ~MxAVMediaPlayer() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& url);
    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on);
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on);
    PlaybackState playbackState() const { return m_state; }
    Status status() const { return m_status; }
    qint64 position() const;
    qint64 duration() const;
    bool isSeekable() const;
    qreal volume() const { return m_volume; }
    void setVolume(qreal v);
    bool isMuted() const;
    void setMuted(bool m);
    int loops() const { return m_loops; }
    void setLoops(int n);
    qreal bufferProgress() const;
    bool hasVideo() const;
    bool hasAudio() const;
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // The address Qt Multimedia is given for a source (empty for cache files, which go through a device).
    static QUrl mediaAddress(const QUrl& source);

public slots:
    void play();
    void play(const QUrl& url);
    void pause();
    void stop();
    void seek(qint64 ms);

signals:
    void sourceChanged();
    void autoLoadChanged();
    void autoPlayChanged();
    void playbackStateChanged();
    void statusChanged();
    void positionChanged();
    void durationChanged();
    void seekableChanged();
    void volumeChanged();
    void mutedChanged();
    void loopsChanged();
    void bufferProgressChanged();
    void hasVideoChanged();
    void hasAudioChanged();
    void errorChanged();
    void stopped();
    void paused();
    void playing();
    // Carries each decoded frame from the surface, and an empty image when media is unloaded.
    void frameReady(const QImage& frame);

private:
    bool load();
    void unload();
    void setStatus(Status s);
    void setState(PlaybackState s);
    void setError(Error e, const QString& text);
    void onStateChanged(QMediaPlayer::State s);
    void onStatusChanged(QMediaPlayer::MediaStatus s);
    bool restartForLoop();

    QMediaPlayer* m_player;
    MxAVVideoSurface* m_surface;
    // The open cache device of an mxfs source; unload clears it, and it is deleted with the
    // player.
    QPointer<TSYVideoCacheDevice> m_device;
    QUrl m_source;
    bool m_autoLoad = true;
    bool m_autoPlay = false;
    // True from a successful load until unload; pause and seek do nothing without it.
    bool m_loaded = false;
    // The state shown to the page, which stays playing while a loop restart is queued even though
    // the back end stopped.
    PlaybackState m_state = StoppedState;
    Status m_status = NoMedia;
    // Kept in 0..1; the back end gets it as a percentage.
    qreal m_volume = 1.0;
    // Never 0; negative means endless.
    int m_loops = 1;
    int m_playsLeft = 0;   // further plays still owed by the loop count
    // True while a loop restart is queued; stop, unload or the restart itself clear it.
    bool m_restarting = false;
    // Set when the cache device failed to open; back end statuses are ignored until the next
    // unload.
    bool m_openFailed = false;
    // Queued back end events carry the value they saw and run only if it is unchanged; unload
    // bumps it.
    quint64 m_generation = 0;
    Error m_error = NoError;
    QString m_errorString;
};
