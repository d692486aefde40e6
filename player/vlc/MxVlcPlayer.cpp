/*
 * Plays one media address through libVLC and turns its state and frames into Qt properties and
 * signals. libVLC calls in from its own threads in two ways: the Sink callbacks receive decoded
 * pictures, and onEvent receives player events. Both copy what they need and queue a lambda to the
 * player's thread, so property changes from events and frameReady emissions happen there.
 * openMedia turns the url into a media object and sets m_mediaSet, which the seek setters and play
 * depend on. If libVLC or the media player cannot be created, m_mp stays null and every method
 * does nothing.
 */
#include "player/vlc/MxVlcPlayer.h"

#include "player/vlc/MxVlcInstance.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <vlc/vlc.h>

#include <atomic>
#include <cstring>

// Frames from libVLC's decoder thread: drawn into one image, copied out on display and posted
// to the GUI thread, at most one post in flight so a slow GUI never builds a queue.
struct MxVlcPlayer::Sink {
    // The player whose frameReady signal receives the frames and whose current media supplies the
    // track size.
    MxVlcPlayer* target = nullptr;
    // Guards image and pending. lockFrame takes it and unlockFrame releases it, so it stays held
    // while the decoder writes a picture.
    QMutex lock;
    // The buffer libVLC decodes into, allocated again by format on each format change.
    QImage image;
    // The last displayed picture, copied out of image so decoding of the next frame can go on
    // while the GUI thread reads it.
    QImage pending;
    // True while a queued delivery waits to run: display sets it and the delivery clears it.
    std::atomic<bool> posted{false};
    // Set by format so the next delivery re-reads the visible size.
    std::atomic<bool> newFormat{false};
    QSize visible;   // GUI thread only: the picture without the decoder's padding

    // Called by libVLC before the first frame and on each format change. It fixes 32-bit RGB,
    // picks the size and lays out one plane whose pitch is the QImage's bytes per line. Example:
    // an offer of 1920x1088 for a 1920x1080 track is answered with 1920x1080. A track size more
    // than twice the offer in either dimension is ignored and the offer is kept.
    static unsigned format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines)
    {
        auto* s = static_cast<Sink*>(*opaque);
        memcpy(chroma, "RV32", 4);
        // libVLC offers the decoder's padded size and scales the whole picture into whatever size is
        // answered: answer the track's own size so the picture is neither stretched nor cut.
        const QSize track = s->trackSize();
        if (!track.isEmpty() && unsigned(track.width()) <= *width * 2 && unsigned(track.height()) <= *height * 2) {
            *width = unsigned(track.width());
            *height = unsigned(track.height());
        }
        // Only the reallocation needs the lock, because lockFrame and display use image under the
        // same mutex.
        QMutexLocker l(&s->lock);
        s->image = QImage(int(*width), int(*height), QImage::Format_RGB32);
        // Any part the decoder leaves unwritten shows black.
        s->image.fill(Qt::black);
        pitches[0] = unsigned(s->image.bytesPerLine());
        lines[0] = *height;
        s->newFormat = true;
        // A nonzero answer accepts the format.
        return 1;
    }
    // Returns the size of the first video track of the current media, or an empty size when there
    // is no player, no media or no video track. The media and the track list fetched here are
    // released before returning.
    QSize trackSize() const
    {
        libvlc_media_t* m = target && target->m_mp ? libvlc_media_player_get_media(target->m_mp) : nullptr;
        if (!m)
            return {};
        QSize size;
        libvlc_media_track_t** tracks = nullptr;
        const unsigned n = libvlc_media_tracks_get(m, &tracks);
        for (unsigned i = 0; i < n && size.isEmpty(); ++i) {
            if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video)
                size = QSize(int(tracks[i]->video->i_width), int(tracks[i]->video->i_height));
        }
        if (tracks)
            libvlc_media_tracks_release(tracks, n);
        libvlc_media_release(m);
        return size;
    }
    // Nothing to free, because the image belongs to the Sink.
    static void cleanup(void*) {}
    // Hands libVLC the image's pixels and returns with the lock still held, so format and display
    // cannot touch image until unlockFrame. The null return is the picture identifier libVLC
    // passes back to the other callbacks.
    static void* lockFrame(void* opaque, void** planes)
    {
        auto* s = static_cast<Sink*>(opaque);
        s->lock.lock();
        planes[0] = s->image.bits();
        return nullptr;
    }
    static void unlockFrame(void* opaque, void*, void* const*)
    {
        static_cast<Sink*>(opaque)->lock.unlock();
    }
    // The picture is copied into pending at once, but only one delivery is queued at a time.
    // Frames that arrive while it waits overwrite pending, so the delivery shows the newest frame
    // and older ones are dropped.
    static void display(void* opaque, void*)
    {
        auto* s = static_cast<Sink*>(opaque);
        {
            QMutexLocker l(&s->lock);
            s->pending = s->image.copy();
        }
        if (s->posted.exchange(true))
            return;
        MxVlcPlayer* t = s->target;
        // Runs on the player's thread. posted is cleared first so a frame that arrives during this
        // delivery can queue the next one.
        QMetaObject::invokeMethod(t, [s, t]() {
            s->posted = false;
            QImage img;
            {
                QMutexLocker l(&s->lock);
                img = s->pending;
            }
            // Without the track's size the buffer is the padded size with the whole picture scaled
            // into it: scale it back rather than cut it.
            if (s->newFormat.exchange(false) || s->visible.isEmpty()) {
                unsigned w = 0, h = 0;
                // libvlc_video_get_size returns 0 on success. A zero width or height leaves
                // visible empty, and the frame is then emitted unscaled.
                s->visible = (t->m_mp && libvlc_video_get_size(t->m_mp, 0, &w, &h) == 0 && w && h)
                    ? QSize(int(w), int(h)) : QSize();
            }
            // Example: a 1920x1088 buffer with a visible size of 1920x1080 is scaled to 1920x1080.
            if (!s->visible.isEmpty() && s->visible != img.size())
                img = img.scaled(s->visible, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            emit t->frameReady(img);
        }, Qt::QueuedConnection);
    }
};

namespace {
// The constructor attaches exactly this list and the destructor detaches it, which keeps the two
// paired.
const libvlc_event_type_t Events[] = {
    libvlc_MediaPlayerOpening, libvlc_MediaPlayerBuffering, libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped, libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerPositionChanged,
    libvlc_MediaPlayerLengthChanged, libvlc_MediaPlayerSeekableChanged};
}

MxVlcPlayer::MxVlcPlayer(QObject* parent)
    : QObject(parent)
{
    libvlc_instance_t* inst = MxVlcInstance::get();
    // Without an instance or a player, m_mp and m_sink stay null.
    if (!inst)
        return;
    m_mp = libvlc_media_player_new(inst);
    if (!m_mp)
        return;
    m_sink = new Sink;
    m_sink->target = this;
    // The Sink pointer is the opaque value that each video callback receives.
    libvlc_video_set_callbacks(m_mp, &Sink::lockFrame, &Sink::unlockFrame, &Sink::display, m_sink);
    libvlc_video_set_format_callbacks(m_mp, &Sink::format, &Sink::cleanup);
    libvlc_event_manager_t* em = libvlc_media_player_event_manager(m_mp);
    for (libvlc_event_type_t t : Events)
        libvlc_event_attach(em, t, &MxVlcPlayer::onEvent, this);
}

MxVlcPlayer::~MxVlcPlayer()
{
    if (m_mp) {
        libvlc_event_manager_t* em = libvlc_media_player_event_manager(m_mp);
        for (libvlc_event_type_t t : Events)
            libvlc_event_detach(em, t, &MxVlcPlayer::onEvent, this);
        // Events are detached first. The player is then stopped and released before the Sink is
        // deleted, because the video callbacks use the Sink.
        libvlc_media_player_stop(m_mp);
        libvlc_media_player_release(m_mp);
    }
    delete m_sink;
}

QByteArray MxVlcPlayer::location(const QString& url)
{
    const QString t = url.trimmed();
    if (t.contains(QLatin1String("://")))
        return QUrl(t).toEncoded();
    return QUrl::fromLocalFile(t).toEncoded();
}

void MxVlcPlayer::onEvent(const libvlc_event_t* ev, void* opaque)
{
    // libVLC's own thread: copy what is needed and hand it to the GUI thread.
    auto* self = static_cast<MxVlcPlayer*>(opaque);
    // The union member that matches the type is copied here, because the queued lambda runs after
    // this callback has returned.
    const int type = ev->type;
    float value = 0;
    qint64 number = 0;
    switch (type) {
    // new_cache is a percentage, which handleEvent turns into 0..1.
    case libvlc_MediaPlayerBuffering: value = ev->u.media_player_buffering.new_cache; break;
    case libvlc_MediaPlayerTimeChanged: number = ev->u.media_player_time_changed.new_time; break;
    case libvlc_MediaPlayerPositionChanged: value = ev->u.media_player_position_changed.new_position; break;
    case libvlc_MediaPlayerLengthChanged: number = ev->u.media_player_length_changed.new_length; break;
    case libvlc_MediaPlayerSeekableChanged: number = ev->u.media_player_seekable_changed.new_seekable; break;
    default: break;
    }
    QMetaObject::invokeMethod(self, [self, type, value, number]() { self->handleEvent(type, value, number); },
                              Qt::QueuedConnection);
}

void MxVlcPlayer::handleEvent(int type, float value, qint64 number)
{
    switch (type) {
    case libvlc_MediaPlayerOpening:
        setState(Opening);
        break;
    case libvlc_MediaPlayerBuffering:
        // Example: 45 becomes 0.45.
        m_buffer = value / 100.0f;
        emit bufferProgressChanged();
        // Buffering is entered only from Opening. A reading of 100 leaves the change of state to
        // the Playing event.
        if (value < 100.0f && m_state == Opening)
            setState(Buffering);
        break;
    case libvlc_MediaPlayerPlaying:
        setState(Playing);
        // The stored volume is sent again each time playback starts.
        applyVolume();
        break;
    case libvlc_MediaPlayerPaused: setState(Paused); break;
    case libvlc_MediaPlayerStopped:
        // libVLC may report the end of the input as a stop after the end; the end stands.
        if (m_state != Ended || m_stopRequested)
            setState(Stopped);
        // Cleared after every Stopped event, so a later natural end is kept again.
        m_stopRequested = false;
        break;
    case libvlc_MediaPlayerEndReached: setState(Ended); break;
    case libvlc_MediaPlayerEncounteredError: setState(Error); break;
    case libvlc_MediaPlayerTimeChanged:
        // Emitted only when the millisecond value changes. Position and seekable are emitted on
        // every event.
        if (m_time != int(number)) {
            m_time = int(number);
            emit timeChanged();
        }
        break;
    case libvlc_MediaPlayerPositionChanged:
        m_position = value;
        emit positionChanged();
        break;
    case libvlc_MediaPlayerLengthChanged:
        if (m_length != int(number)) {
            m_length = int(number);
            emit lengthChanged();
        }
        break;
    case libvlc_MediaPlayerSeekableChanged:
        m_seekable = number != 0;
        emit seekableChanged();
        break;
    default: break;
    }
}

// Repeated libVLC events of the same kind stay silent.
void MxVlcPlayer::setState(int s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void MxVlcPlayer::setUrl(const QString& url)
{
    // Setting the same text again does not reopen or restart the media.
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    openMedia();
    // Autoplay starts only a url that is not blank.
    if (m_autoplay && !m_url.trimmed().isEmpty())
        play();
}

void MxVlcPlayer::openMedia()
{
    // Cleared first so seeks are ignored until the new media is in place.
    m_mediaSet = false;
    // The three values are reset and announced only when one of them was non-zero.
    if (m_time || m_length || m_position != 0.0f) {
        m_time = 0;
        m_length = 0;
        m_position = 0;
        emit timeChanged();
        emit lengthChanged();
        emit positionChanged();
    }
    if (!m_mp)
        return;
    const QString t = m_url.trimmed();
    // A blank url removes the media from the player.
    if (t.isEmpty()) {
        libvlc_media_player_set_media(m_mp, nullptr);
        return;
    }
    libvlc_media_t* m = libvlc_media_new_location(MxVlcInstance::get(), location(t).constData());
    if (!m) {
        // A media that cannot be created puts the player in Error and leaves m_mediaSet false.
        setState(Error);
        return;
    }
    libvlc_media_player_set_media(m_mp, m);
    // The player holds its own reference to the media, so the local one is released.
    libvlc_media_release(m);
    m_mediaSet = true;
}

void MxVlcPlayer::setAutoplay(bool on)
{
    if (m_autoplay == on)
        return;
    m_autoplay = on;
    emit autoplayChanged();
}

void MxVlcPlayer::setLogLevel(int level)
{
    if (m_logLevel == level)
        return;
    m_logLevel = level;
    emit logLevelChanged();
}

// Out-of-range fractions are clamped, e.g. 1.3 becomes 1.
void MxVlcPlayer::setPosition(float pos)
{
    if (!m_mp || !m_mediaSet)
        return;
    libvlc_media_player_set_position(m_mp, qBound(0.0f, pos, 1.0f));
}

void MxVlcPlayer::setTime(int ms)
{
    if (!m_mp || !m_mediaSet)
        return;
    // The upper bound is the length when it is known, and otherwise ms itself, so only negatives
    // are clamped. Example: length 60000 with ms 90000 gives 60000, and length 0 with ms -5 gives
    // 0.
    libvlc_media_player_set_time(m_mp, qBound(0, ms, m_length > 0 ? m_length : ms));
}

void MxVlcPlayer::setVolume(int v)
{
    // Example: 150 becomes 100. A value equal to the current one after clamping changes nothing.
    v = qBound(0, v, 100);
    if (m_volume == v)
        return;
    m_volume = v;
    applyVolume();
    emit volumeChanged();
}

void MxVlcPlayer::applyVolume()
{
    if (m_mp)
        libvlc_audio_set_volume(m_mp, m_volume);
}

void MxVlcPlayer::play()
{
    if (!m_mp || m_url.trimmed().isEmpty())
        return;
    // Opens the media again when the last attempt did not set it.
    if (!m_mediaSet)
        openMedia();
    // An ended or failed input must be stopped before libVLC starts it again.
    if (m_state == Ended || m_state == Error)
        libvlc_media_player_stop(m_mp);
    // A new play cancels an earlier stop request, so an end reached later is again kept over the
    // Stopped event.
    m_stopRequested = false;
    libvlc_media_player_play(m_mp);
}

// Acts only while Playing, so calls in other states are ignored; resume works the same way with
// Paused.
void MxVlcPlayer::pause()
{
    if (m_mp && m_state == Playing)
        libvlc_media_player_set_pause(m_mp, 1);
}

void MxVlcPlayer::resume()
{
    if (m_mp && m_state == Paused)
        libvlc_media_player_set_pause(m_mp, 0);
}

// Any state other than Playing or Paused, including Ended and Error, starts playback.
void MxVlcPlayer::togglePause()
{
    if (m_state == Playing)
        pause();
    else if (m_state == Paused)
        resume();
    else
        play();
}

void MxVlcPlayer::stop()
{
    // Marks the coming Stopped event as requested, so handleEvent honours it even after Ended.
    m_stopRequested = true;
    if (m_mp)
        libvlc_media_player_stop(m_mp);
}
