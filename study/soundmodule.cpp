// The razo-sound module: QSoundEffect behind the SoundOutput seam, with the sounds'
// WAV files as its own resources (they register themselves when the module is loaded).
#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "study/soundoutput.h"

namespace {

QUrl sourceOf(int which) {
    return QUrl(which == 1 ? QStringLiteral("qrc:/sounds/koma-capture.wav") : QStringLiteral("qrc:/sounds/koma.wav"));
}

// Longer than either sound: an effect that never reports its end is let go by then.
constexpr int kLongestSoundMs = 3000;

class QtSoundOutput final : public razo::SoundOutput {
public:
    bool hasAudio() override {
        if (!probed_) {
            probed_ = true;
            audio_ = !QMediaDevices::defaultAudioOutput().isNull();
        }
        return audio_;
    }
    // Decodes the sound and plays it once in silence, so the output's stream is open
    // before the first move: the first stream of a run took 1.2 s to start.
    void load(int which) override {
        auto* e = new QSoundEffect(&owner_);
        e->setVolume(0);
        e->setSource(sourceOf(which));
        e->play();
        QTimer::singleShot(kLongestSoundMs, e, &QObject::deleteLater);
    }
    // A fresh effect for every sound: one effect played again and again falls silent
    // after a few plays on PulseAudio (Qt 6.4), stuck as playing. Loading our short
    // WAV from the resources takes about a millisecond.
    void play(int which, double volume) override {
        auto* e = new QSoundEffect(&owner_);
        e->setVolume(volume);
        QObject::connect(e, &QSoundEffect::playingChanged, e, [this, e, which, began = false]() mutable {
            if (e->isPlaying()) {
                began = true;
                if (started) started(which);
            } else if (began) {
                e->deleteLater();
            }
        });
        QObject::connect(e, &QSoundEffect::statusChanged, e, [e] {
            if (e->status() == QSoundEffect::Error) e->deleteLater();
        });
        QTimer::singleShot(kLongestSoundMs, e, &QObject::deleteLater);
        e->setSource(sourceOf(which));
        e->play();  // played as soon as it is loaded
    }

private:
    QObject owner_;  // the effects still sounding
    bool probed_ = false, audio_ = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT razo::SoundOutput* razo_sound_output() { return new QtSoundOutput; }
