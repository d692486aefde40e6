/*
 * Implements the player over a QMediaPlayer. load either gives Qt Multimedia an address, with mxpb
 * mapped to http, or a TSYVideoCacheDevice for mxfs cache files; decoded frames leave through the
 * surface as frameReady. State, status and error changes from the back end are relayed by queued
 * calls tagged with m_generation, and unload bumps it, so events from earlier media are dropped.
 * Looping is done here: m_playsLeft counts the further plays owed, and at end of media
 * restartForLoop seeks to 0 and plays again on a later event-loop turn, hiding the stop and
 * EndOfMedia from the page.
 */
#include "player/qtav/MxAVMediaPlayer.h"

#include "player/TSYVideoCacheDevice.h"
#include "player/TSYVideoCacheLoader.h"
#include "player/qtav/MxAVVideoSurface.h"

#include <QMediaContent>
#include <QTimer>

namespace {
const QString PbScheme = QStringLiteral("mxpb");
const QString FsScheme = QStringLiteral("mxfs");
}

MxAVMediaPlayer::MxAVMediaPlayer(QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this, QMediaPlayer::StreamPlayback))
    , m_surface(new MxAVVideoSurface(this))
{
    // Position updates arrive every 100 ms.
    m_player->setNotifyInterval(100);
    m_player->setVideoOutput(m_surface);
    connect(m_surface, &MxAVVideoSurface::frameReady, this, &MxAVMediaPlayer::frameReady);
    // State, status and errors are taken up from the event loop, never inside the back end's own
    // callbacks (a page may set a new source in reaction), and only for the media still loaded.
    connect(m_player, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State st) {
        const quint64 g = m_generation;
        QMetaObject::invokeMethod(this, [this, g, st]() { if (g == m_generation) onStateChanged(st); }, Qt::QueuedConnection);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus st) {
        const quint64 g = m_generation;
        QMetaObject::invokeMethod(this, [this, g, st]() { if (g == m_generation) onStatusChanged(st); }, Qt::QueuedConnection);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &MxAVMediaPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MxAVMediaPlayer::durationChanged);
    connect(m_player, &QMediaPlayer::seekableChanged, this, &MxAVMediaPlayer::seekableChanged);
    connect(m_player, &QMediaPlayer::mutedChanged, this, &MxAVMediaPlayer::mutedChanged);
    connect(m_player, &QMediaPlayer::bufferStatusChanged, this, &MxAVMediaPlayer::bufferProgressChanged);
    connect(m_player, &QMediaPlayer::videoAvailableChanged, this, &MxAVMediaPlayer::hasVideoChanged);
    connect(m_player, &QMediaPlayer::audioAvailableChanged, this, &MxAVMediaPlayer::hasAudioChanged);
    // Back end error codes index the map, and any code outside it becomes ResourceError. The text
    // is captured at signal time, not when the queued call runs.
    connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error e) {
        static const Error map[] = {NoError, ResourceError, FormatError, NetworkError, AccessDenied, ServiceMissing, FormatError};
        const Error mapped = int(e) >= 0 && int(e) < int(sizeof(map) / sizeof(map[0])) ? map[int(e)] : ResourceError;
        const QString text = m_player->errorString();
        const quint64 g = m_generation;
        QMetaObject::invokeMethod(this, [this, g, mapped, text]() { if (g == m_generation) setError(mapped, text); },
                                  Qt::QueuedConnection);
    });
    // The back end takes 0..100; 100 matches m_volume's initial 1.0.
    m_player->setVolume(100);
}

MxAVMediaPlayer::~MxAVMediaPlayer()
{
    // Disconnecting first stops the stop and media reset below from queueing callbacks into this
    // object. The media is cleared before the device is deleted.
    m_player->disconnect(this);
    m_player->stop();
    m_player->setMedia(QMediaContent());
    delete m_device;
}

QUrl MxAVMediaPlayer::mediaAddress(const QUrl& source)
{
    if (source.scheme().compare(PbScheme, Qt::CaseInsensitive) == 0)
        return QUrl(TSYVideoCacheLoader::httpAddress(source.toString(QUrl::FullyEncoded)));
    // Cache files give an empty address because load hands them over as a device instead.
    if (source.scheme().compare(FsScheme, Qt::CaseInsensitive) == 0)
        return {};
    return source;
}

void MxAVMediaPlayer::setSource(const QUrl& url)
{
    // The same address again does nothing, not even a reload.
    if (url == m_source)
        return;
    // Unloading before storing the new address bumps the generation, so queued events of the old
    // media are ignored.
    unload();
    m_source = url;
    emit sourceChanged();
    if (url.isEmpty()) {
        setStatus(NoMedia);
        return;
    }
    // autoPlay alone also loads; play follows only a successful load.
    if (m_autoLoad || m_autoPlay) {
        if (load() && m_autoPlay)
            play();
    }
}

void MxAVMediaPlayer::setAutoLoad(bool on)
{
    if (m_autoLoad == on)
        return;
    m_autoLoad = on;
    emit autoLoadChanged();
}

void MxAVMediaPlayer::setAutoPlay(bool on)
{
    if (m_autoPlay == on)
        return;
    m_autoPlay = on;
    emit autoPlayChanged();
}

qint64 MxAVMediaPlayer::position() const
{
    return m_player->position();
}

qint64 MxAVMediaPlayer::duration() const
{
    return m_player->duration();
}

bool MxAVMediaPlayer::isSeekable() const
{
    return m_player->isSeekable();
}

void MxAVMediaPlayer::setVolume(qreal v)
{
    v = qBound<qreal>(0.0, v, 1.0);
    // 1.0 is added on both sides because qFuzzyCompare fails near zero. Example: 0.5 gives the
    // back end qRound(50.0) = 50.
    if (qFuzzyCompare(1.0 + v, 1.0 + m_volume))
        return;
    m_volume = v;
    m_player->setVolume(qRound(v * 100));
    emit volumeChanged();
}

bool MxAVMediaPlayer::isMuted() const
{
    return m_player->isMuted();
}

void MxAVMediaPlayer::setMuted(bool m)
{
    m_player->setMuted(m);
}

void MxAVMediaPlayer::setLoops(int n)
{
    // 0 counts as 1, and negative values such as Infinite mean endless. While not stopped, the
    // remaining count restarts from now: loops 3 leaves 2 further plays.
    if (n == 0)
        n = 1;
    if (m_loops == n)
        return;
    m_loops = n;
    if (m_state != StoppedState)
        m_playsLeft = n < 0 ? -1 : n - 1;
    emit loopsChanged();
}

qreal MxAVMediaPlayer::bufferProgress() const
{
    // Converts the back end's 0..100 into 0.0..1.0.
    return m_player->bufferStatus() / 100.0;
}

bool MxAVMediaPlayer::hasVideo() const
{
    return m_player->isVideoAvailable();
}

bool MxAVMediaPlayer::hasAudio() const
{
    return m_player->isAudioAvailable();
}

bool MxAVMediaPlayer::load()
{
    unload();
    // Each load starts from an unloaded player with the previous error cleared.
    setError(NoError, QString());
    if (m_source.isEmpty()) {
        setStatus(NoMedia);
        return false;
    }
    if (m_source.scheme().compare(FsScheme, Qt::CaseInsensitive) == 0) {
        const QString path = TSYVideoCacheLoader::localPathOf(m_source.toString(QUrl::FullyEncoded));
        auto* dev = new TSYVideoCacheDevice(path, this);
        // On failure m_openFailed makes back end statuses ignored, and the page gets InvalidMedia
        // together with the device's own error text.
        if (!dev->open(QIODevice::ReadOnly)) {
            const QString why = dev->errorString();
            delete dev;
            m_openFailed = true;
            setStatus(InvalidMedia);
            setError(ResourceError, why);
            return false;
        }
        m_device = dev;
        // The URL only names the media here; the data is read from dev.
        m_player->setMedia(QMediaContent(m_source), dev);
    } else {
        m_player->setMedia(QMediaContent(mediaAddress(m_source)));
    }
    m_loaded = true;
    // Loading is set at once; later statuses come from the back end.
    setStatus(Loading);
    return true;
}

void MxAVMediaPlayer::unload()
{
    // The generation is bumped here even when nothing is loaded, and again after stop and setMedia
    // below, so any queued events those calls raise are dropped too.
    ++m_generation;
    m_restarting = false;
    m_openFailed = false;
    if (!m_loaded && !m_device)
        return;
    m_loaded = false;
    m_player->stop();
    m_player->setMedia(QMediaContent());
    // The device is deleted on a later event-loop turn, and the pointer is cleared now.
    if (m_device)
        m_device->deleteLater();
    m_device.clear();
    ++m_generation;
    // An empty image blanks any attached output.
    emit frameReady(QImage());
    setStatus(NoMedia);
    setState(StoppedState);
}

void MxAVMediaPlayer::play()
{
    if (m_source.isEmpty())
        return;
    if (!m_loaded && !load())
        return;
    // The count restarts only from stopped, so resuming from pause keeps the plays still owed;
    // loops 3 gives m_playsLeft 2.
    if (m_state == StoppedState)
        m_playsLeft = m_loops < 0 ? -1 : m_loops - 1;
    m_player->play();
}

void MxAVMediaPlayer::play(const QUrl& url)
{
    setSource(url);
    play();
}

void MxAVMediaPlayer::pause()
{
    if (m_loaded)
        m_player->pause();
}

void MxAVMediaPlayer::stop()
{
    m_restarting = false;
    // Zero plays left stops a later EndOfMedia from restarting, and clearing m_restarting makes
    // any queued restart do nothing.
    m_playsLeft = 0;
    m_player->stop();
    if (m_state != StoppedState)
        setState(StoppedState);
}

void MxAVMediaPlayer::seek(qint64 ms)
{
    if (!m_loaded)
        return;
    const qint64 d = m_player->duration();
    // The position is clamped to [0, duration]. With an unknown duration of 0 or less, only
    // negatives are raised to 0.
    m_player->setPosition(qBound<qint64>(0, ms, d > 0 ? d : ms));
}

void MxAVMediaPlayer::setStatus(Status s)
{
    if (m_status == s)
        return;
    m_status = s;
    emit statusChanged();
}

void MxAVMediaPlayer::setState(PlaybackState s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit playbackStateChanged();
    // Besides the general signal, each state also emits its own signal.
    switch (s) {
    case StoppedState: emit stopped(); break;
    case PlayingState: emit playing(); break;
    case PausedState: emit paused(); break;
    }
}

void MxAVMediaPlayer::setError(Error e, const QString& text)
{
    if (m_error == e && m_errorString == text)
        return;
    m_error = e;
    m_errorString = text;
    emit errorChanged();
}

bool MxAVMediaPlayer::restartForLoop()
{
    // A restart already queued counts as done, so the state and status paths, which both see the
    // end, cause one restart and one decrement.
    if (m_restarting)
        return true;
    if (m_playsLeft == 0)
        return false;
    // A negative count means endless and is never decremented.
    if (m_playsLeft > 0)
        --m_playsLeft;
    m_restarting = true;
    // The restart runs on a later event-loop turn, outside the back end's callback; stop or unload
    // clear m_restarting to drop it.
    QTimer::singleShot(0, this, [this]() {
        if (!m_restarting)
            return;
        m_restarting = false;
        m_player->setPosition(0);
        m_player->play();
    });
    return true;
}

void MxAVMediaPlayer::onStateChanged(QMediaPlayer::State s)
{
    if (s == QMediaPlayer::StoppedState) {
        // The end of a looping video restarts it without passing through "stopped".
        if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia && restartForLoop())
            return;
        // While a restart is queued, the back end's stop is not reported.
        if (m_restarting)
            return;
        setState(StoppedState);
    } else {
        // Every non-stopped back end state other than playing is reported as paused.
        setState(s == QMediaPlayer::PlayingState ? PlayingState : PausedState);
    }
}

void MxAVMediaPlayer::onStatusChanged(QMediaPlayer::MediaStatus s)
{
    if (m_openFailed)
        return;   // Qt Multimedia never saw this source; its own status does not apply
    // EndOfMedia is hidden while a restart is queued, or when the player has stopped with plays
    // still owed.
    if (s == QMediaPlayer::EndOfMedia && (m_restarting || (m_player->state() == QMediaPlayer::StoppedState && m_playsLeft != 0))) {
        restartForLoop();
        return;   // the loop hides the end from the page
    }
    static const Status map[] = {UnknownStatus, NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, InvalidMedia};
    // The map follows QMediaPlayer::MediaStatus order; any value outside 0..8 becomes
    // UnknownStatus.
    setStatus(int(s) >= 0 && int(s) < 9 ? map[int(s)] : UnknownStatus);
}
