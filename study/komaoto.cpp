#include "study/komaoto.h"

#include <QCoreApplication>
#include <QLibrary>
#include <algorithm>

#include "study/soundoutput.h"

namespace razo {

namespace {

// Beside the program (a build folder), where the install puts it relative to the
// program (bin/../lib/razo, wherever the prefix is), then the build folder this copy
// was made in (the tests run from a folder below it).
QStringList moduleFolders() {
    const QString here = QCoreApplication::applicationDirPath();
    return {here, here + QStringLiteral("/../" RAZO_SOUND_LIBDIR), QStringLiteral(RAZO_SOUND_BUILD_DIR)};
}

}  // namespace

KomaOto::KomaOto(QObject* parent) : QObject(parent) {}

KomaOto::~KomaOto() = default;

void KomaOto::setVolume(int volume) { volume_ = std::clamp(volume, 0, 100); }

void KomaOto::addListener(SoundListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void KomaOto::removeListener(SoundListener* l) { std::erase(listeners_, l); }

SoundOutput* KomaOto::output() const {
    if (loaded_) return output_.get();
    loaded_ = true;
    for (const QString& folder : moduleFolders()) {
        // Never unloaded: the sounds it made may still be finishing at exit.
        QLibrary lib(folder + QStringLiteral("/razo-sound"));
        if (!lib.load()) continue;
        if (auto make = reinterpret_cast<RazoSoundFactory>(lib.resolve(RAZO_SOUND_FACTORY))) {
            output_.reset(make());
            auto* self = const_cast<KomaOto*>(this);
            output_->started = [self](int which) {
                emit self->started(which == 1 ? PieceSound::Capture : PieceSound::PutDown);
            };
            break;
        }
    }
    return output_.get();
}

bool KomaOto::hasAudio() const {
    SoundOutput* o = output();
    return o && o->hasAudio();
}

void KomaOto::prepare() {
    if (prepared_ || !enabled_ || !hasAudio()) return;
    prepared_ = true;
    output()->load(0);
    output()->load(1);
}

void KomaOto::play(PieceSound s) {
    if (!enabled_) return;
    for (SoundListener* l : listeners_) l->soundPlayed(s, volume_);
    if (volume_ == 0 || !hasAudio()) return;
    output()->play(s == PieceSound::Capture ? 1 : 0, volume_ / 100.0);
}

}  // namespace razo
