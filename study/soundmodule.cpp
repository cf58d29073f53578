// The razo-sound module: QSoundEffect behind the SoundOutput seam, with the sounds'
// WAV files as its own resources.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <array>
#include <memory>

#include "study/soundoutput.h"

namespace {

class QtSoundOutput final : public razo::SoundOutput {
public:
    bool hasAudio() override {
        if (!probed_) {
            probed_ = true;
            audio_ = !QMediaDevices::defaultAudioOutput().isNull();
        }
        return audio_;
    }
    void load(int which) override { effect(which); }
    void play(int which, double volume) override {
        QSoundEffect* e = effect(which);
        e->setVolume(volume);
        e->play();
    }

private:
    QSoundEffect* effect(int which) {
        const size_t i = which == 1 ? 1 : 0;
        if (!effects_[i]) {
            effects_[i] = std::make_unique<QSoundEffect>();
            QSoundEffect* e = effects_[i].get();
            QObject::connect(e, &QSoundEffect::playingChanged, e, [this, e, i] {
                if (e->isPlaying() && started) started(int(i));
            });
            e->setSource(QUrl(i == 1 ? QStringLiteral("qrc:/sounds/koma-capture.wav")
                                     : QStringLiteral("qrc:/sounds/koma.wav")));
        }
        return effects_[i].get();
    }

    bool probed_ = false, audio_ = false;
    std::array<std::unique_ptr<QSoundEffect>, 2> effects_;
};

}  // namespace

// The WAV resources register themselves when the module is loaded.
extern "C" Q_DECL_EXPORT razo::SoundOutput* razo_sound_output() { return new QtSoundOutput; }
