#include "study/komaoto.h"

#include <algorithm>

#ifdef RAZO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

// The sounds live in a static library: its resources are only linked in when asked for.
static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace razo {

KomaOto::KomaOto(QObject* parent) : QObject(parent) { initSoundResources(); }

KomaOto::~KomaOto() = default;

void KomaOto::setVolume(int volume) { volume_ = std::clamp(volume, 0, 100); }

void KomaOto::addListener(SoundListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void KomaOto::removeListener(SoundListener* l) { std::erase(listeners_, l); }

bool KomaOto::hasAudio() const {
#ifdef RAZO_HAVE_MULTIMEDIA
    if (!probed_) {
        auto* self = const_cast<KomaOto*>(this);
        self->probed_ = true;
        self->audio_ = !QMediaDevices::defaultAudioOutput().isNull();
    }
    return audio_;
#else
    return false;
#endif
}

QSoundEffect* KomaOto::effect(PieceSound s) {
#ifdef RAZO_HAVE_MULTIMEDIA
    QSoundEffect*& e = s == PieceSound::Capture ? capture_ : put_;
    if (!e) {
        // Loaded on first use, so a machine that never plays a sound never opens a device.
        e = new QSoundEffect(this);
        connect(e, &QSoundEffect::playingChanged, this, [this, e, s] {
            if (e->isPlaying()) emit started(s);
        });
        e->setSource(QUrl(s == PieceSound::Capture ? QStringLiteral("qrc:/sounds/koma-capture.wav")
                                                   : QStringLiteral("qrc:/sounds/koma.wav")));
    }
    return e;
#else
    Q_UNUSED(s);
    return nullptr;
#endif
}

void KomaOto::prepare() {
    if (!enabled_ || !hasAudio()) return;
    effect(PieceSound::PutDown);
    effect(PieceSound::Capture);
}

void KomaOto::play(PieceSound s) {
    if (!enabled_) return;
    for (SoundListener* l : listeners_) l->soundPlayed(s, volume_);
    if (volume_ == 0 || !hasAudio()) return;
#ifdef RAZO_HAVE_MULTIMEDIA
    if (QSoundEffect* e = effect(s)) {
        e->setVolume(volume_ / 100.0);
        e->play();
    }
#endif
}

}  // namespace razo
