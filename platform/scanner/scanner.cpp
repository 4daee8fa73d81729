/*
 * Lists scanners, reads the modes and resolutions one offers, and scans pictures from it, all
 * through SANE. Each public function holds one `Session` for its whole run, and the session's
 * process-wide lock makes calls from several threads wait for one another. A scan applies the
 * settings, reads frames into a `FrameAssembler` until the last one has ended, then cancels the
 * SANE operation before the session closes the device. Failures come back as French messages.
 */
#include "platform/scanner/scanner.h"

#include "platform/scanner/scanframes.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace norv::scanner {

namespace {
// SANE keeps process-wide state between sane_init and sane_exit.
std::mutex& saneLock()
{
    // Not recursive: a thread that already has a `Session` must not create another.
    static std::mutex lock;
    return lock;
}

QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

// sane_init ... sane_exit around one use, with the device opened when named.
class Session {
public:
    explicit Session(const QString& device = {}) : guard_(saneLock())
    {
        SANE_Int version = 0;
        status_ = sane_init(&version, nullptr);
        // Kept apart from `status_`, which the open below overwrites: after a failed open,
        // `sane_exit` must still run.
        initialised_ = status_ == SANE_STATUS_GOOD;
        if (initialised_ && !device.isEmpty())
            status_ = sane_open(device.toLocal8Bit().constData(), &handle_);
    }
    ~Session()
    {
        // The device has to be closed before `sane_exit` ends the library's state.
        if (handle_)
            sane_close(handle_);
        if (initialised_)
            sane_exit();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return status_ == SANE_STATUS_GOOD; }
    SANE_Status status() const { return status_; }
    SANE_Handle handle() const { return handle_; }

    // The option of that name, with its number; none when the device has no such option.
    const SANE_Option_Descriptor* option(const char* name, SANE_Int* number) const
    {
        // Option 0 holds the number of options, itself included, so the named ones run from 1 to
        // count - 1.
        SANE_Int count = 0;
        if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return nullptr;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
            // An option that is inactive or cannot be set counts as absent, for `choices` as for
            // `apply`.
            if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)
                && SANE_OPTION_IS_SETTABLE(d->cap)) {
                *number = i;
                return d;
            }
        }
        return nullptr;
    }

private:
    // Taken before the constructor's body and released after the destructor's, so the lock covers
    // everything from `sane_init` to `sane_exit`.
    std::lock_guard<std::mutex> guard_;
    SANE_Status status_ = SANE_STATUS_GOOD;
    bool initialised_ = false;
    SANE_Handle handle_ = nullptr;
};

QString openError(const QString& device, SANE_Status s)
{
    // Both arguments go in at once, so a "%2" within the device's name is not replaced.
    return QString("Le scanner %1 ne peut être ouvert (%2).").arg(device, statusText(s));
}

void apply(const Session& session, const Settings& settings)
{
    // Results of the set calls are not looked at: a setting the device lacks or refuses does not
    // stop the scan. The mode goes first and the resolution is looked up after it, because in SANE
    // setting one option may change others.
    SANE_Int n = 0;
    if (!settings.mode.isEmpty()) {
        if (const SANE_Option_Descriptor* d = session.option(SANE_NAME_SCAN_MODE, &n); d && d->type == SANE_TYPE_STRING) {
            // SANE expects a buffer of the option's full size, final zero included; with a size of
            // 8, at most 7 bytes of the mode are copied.
            std::vector<char> value(std::size_t(std::max<SANE_Int>(d->size, 1)), '\0');
            const QByteArray mode = settings.mode.toLocal8Bit().left(d->size - 1);
            std::memcpy(value.data(), mode.constData(), std::size_t(mode.size()));
            sane_control_option(session.handle(), n, SANE_ACTION_SET_VALUE, value.data(), nullptr);
        }
    }
    if (settings.resolution > 0) {
        if (const SANE_Option_Descriptor* d = session.option(SANE_NAME_SCAN_RESOLUTION, &n)) {
            // Fixed-point words carry 16 fractional bits: 300 is sent as 19,660,800.
            SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(settings.resolution) : settings.resolution;
            sane_control_option(session.handle(), n, SANE_ACTION_SET_VALUE, &value, nullptr);
        }
    }
}

FrameFormat::Kind kindOf(SANE_Frame f)
{
    switch (f) {
    case SANE_FRAME_GRAY: return FrameFormat::Gray;
    case SANE_FRAME_RGB: return FrameFormat::Rgb;
    case SANE_FRAME_RED: return FrameFormat::Red;
    case SANE_FRAME_GREEN: return FrameFormat::Green;
    case SANE_FRAME_BLUE: return FrameFormat::Blue;
    // `FrameAssembler::begin` refuses this kind, so an unfamiliar frame type ends in a message.
    default: return FrameFormat::Other;
    }
}

Result read(SANE_Handle h, const std::atomic<bool>& cancel, const std::function<void(int)>& progress)
{
    Result out;
    FrameAssembler frames;
    std::vector<unsigned char> buffer(64 * 1024);
    // One turn per frame: SANE wants a new `sane_start` for each, so a three-pass scan goes round
    // three times.
    while (!frames.complete()) {
        SANE_Status s = sane_start(h);
        if (s != SANE_STATUS_GOOD) {
            // A cancelled scan carries no error text, which lets the caller tell it from a
            // failure.
            out.cancelled = s == SANE_STATUS_CANCELLED;
            out.error = out.cancelled ? QString() : QString("Le scanner ne démarre pas (%1).").arg(statusText(s));
            return out;
        }
        SANE_Parameters p{};
        // Asked after `sane_start`, since before it SANE gives only an estimate.
        if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) {
            out.error = "Le scanner envoie une image d'un format inconnu.";
            return out;
        }
        // Any negative length becomes -1, the one negative value `begin` accepts.
        const FrameFormat format{kindOf(p.format), p.bytes_per_line, p.pixels_per_line, p.lines < 0 ? -1 : p.lines,
                                 p.depth, p.last_frame != SANE_FALSE};
        if (!frames.begin(format, out.error))
            return out;
        for (;;) {
            // Looked at between blocks, so a `sane_read` that waits for the device delays the
            // cancellation.
            if (cancel) {
                out.cancelled = true;
                return out;
            }
            SANE_Int got = 0;
            s = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &got);
            // The end of this frame only; whether another follows is up to `complete`.
            if (s == SANE_STATUS_EOF)
                break;
            if (s != SANE_STATUS_GOOD) {
                out.cancelled = s == SANE_STATUS_CANCELLED;
                out.error = out.cancelled ? QString() : QString("La lecture du scanner a échoué (%1).").arg(statusText(s));
                return out;
            }
            // Checked before the cast below, where a negative count would turn into a huge size.
            if (got < 0 || std::size_t(got) > buffer.size()) {
                out.error = "Le scanner envoie une image d'un format inconnu.";
                return out;
            }
            if (!frames.append(buffer.data(), std::size_t(got), out.error))
                return out;
            // Called on the scanning thread with the SANE lock held, so the callback must not call
            // back into `devices`, `choices` or `scan`. The percentage starts again with each
            // frame, and a frame of unknown length reports none.
            if (progress && frames.percent() >= 0)
                progress(frames.percent());
        }
        if (!frames.end(out.error))
            return out;
    }
    out.image = frames.image();
    // The picture is null when the first frame brought less than one full line.
    if (out.image.isNull() || out.image.height() == 0)
        out.error = "Le scanner n'a envoyé aucune image.";
    return out;
}
} // namespace

QList<Device> devices(QString* error)
{
    Session session;
    QList<Device> out;
    if (!session.ok()) {
        if (error)
            *error = QString("SANE ne démarre pas (%1).").arg(statusText(session.status()));
        return out;
    }
    const SANE_Device** list = nullptr;
    // SANE_TRUE asks for devices attached to this machine only, leaving out those reached over the
    // network.
    const SANE_Status s = sane_get_devices(&list, SANE_TRUE);
    if (s != SANE_STATUS_GOOD) {
        if (error)
            *error = QString("Les scanners ne peuvent être listés (%1).").arg(statusText(s));
        return out;
    }
    // The list ends with a null pointer and belongs to SANE, so its texts are copied while the
    // session is still open.
    for (int i = 0; list && list[i]; ++i)
        out.append({QString::fromLocal8Bit(list[i]->name),
                    QString("%1 %2").arg(QString::fromLocal8Bit(list[i]->vendor), QString::fromLocal8Bit(list[i]->model))});
    // Finding none is reported as an error too, although the listing itself succeeded.
    if (out.isEmpty() && error)
        *error = "Aucun scanner n'a été trouvé.";
    return out;
}

Choices choices(const QString& device, QString* error)
{
    Choices out;
    Session session(device);
    if (!session.ok()) {
        if (error)
            *error = openError(device, session.status());
        return out;
    }
    SANE_Int n = 0;
    // A device that does not give its modes as a list of strings leaves `modes` empty.
    if (const SANE_Option_Descriptor* d = session.option(SANE_NAME_SCAN_MODE, &n);
        d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
            out.modes << QString::fromLocal8Bit(*s);
    if (const SANE_Option_Descriptor* d = session.option(SANE_NAME_SCAN_RESOLUTION, &n)) {
        // Fixed-point values lose their fraction: 75.5 becomes 75.
        auto value = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w)) : int(w); };
        // A range fills only the two bounds and leaves `resolutions` empty.
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            out.minResolution = value(d->constraint.range->min);
            out.maxResolution = value(d->constraint.range->max);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // The first word is the count: {3, 100, 200, 300} yields three resolutions.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                out.resolutions << value(d->constraint.word_list[i]);
            if (!out.resolutions.isEmpty()) {
                // Searched for, as the device's list may come in any order.
                out.minResolution = *std::min_element(out.resolutions.begin(), out.resolutions.end());
                out.maxResolution = *std::max_element(out.resolutions.begin(), out.resolutions.end());
            }
        }
    }
    return out;
}

Result scan(const QString& device, const Settings& settings, const std::atomic<bool>& cancel,
            const std::function<void(int)>& progress)
{
    Result out;
    Session session(device);
    if (!session.ok()) {
        out.error = openError(device, session.status());
        return out;
    }
    apply(session, settings);
    // The frame's byte buffer throws when memory runs out, while a failed picture allocation comes
    // back from `end` as a message.
    try {
        out = read(session.handle(), cancel, progress);
    } catch (const std::bad_alloc&) {
        out = {};
        out.error = "Mémoire insuffisante pour l'image du scanner.";
    }
    // Needed after every outcome: SANE ends a scan with this call even when all frames were read,
    // and `read` may have returned in the middle of one.
    sane_cancel(session.handle());
    return out;
}

} // namespace norv::scanner
