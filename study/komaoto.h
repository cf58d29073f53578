#pragma once
// The sound of the pieces (駒音): a wooden click when a piece is put down and a heavier
// knock for a capture. Listeners hear of every sound (the tests count them without any
// audio device); the speakers only when the sound module (razo-sound, Qt Multimedia) is
// there and the machine has an audio output. Without either nothing is played and
// nothing is said.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "core/rules/position.h"


namespace razo {

class SoundOutput;

enum class PieceSound { PutDown, Capture };

class SoundListener {
public:
    virtual ~SoundListener() = default;
    virtual void soundPlayed(PieceSound s, int volume) = 0;
};

// The sound of a move: a capture when it takes a piece.
inline PieceSound soundOf(const Move& m) {
    return m.captured != kEmpty ? PieceSound::Capture : PieceSound::PutDown;
}

class KomaOto : public QObject {
    Q_OBJECT
public:
    explicit KomaOto(QObject* parent = nullptr);
    ~KomaOto() override;

    // Off: nothing is played and no listener hears anything.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // 0..100; values outside are taken as the nearest end.
    void setVolume(int volume);
    int volume() const { return volume_; }

    void addListener(SoundListener* l);
    void removeListener(SoundListener* l);

    void play(PieceSound s);
    // Loads both sounds now and opens the output's stream with a silent play (when on
    // and the machine has audio; once a run), so the first move is heard as soon as the
    // later ones and a sleeping output has woken by then.
    void prepare();
    // Whether sounds reach a speaker on this machine. Asking loads the sound module.
    bool hasAudio() const;
    // Whether the sound module has been looked for (and loaded, where it is) yet.
    bool outputLoaded() const { return loaded_; }

signals:
    // A sound has started at the speaker (never without an audio output).
    void started(razo::PieceSound s);

private:
    // The module's output, loaded at the first call; null when there is none.
    SoundOutput* output() const;

    bool enabled_ = true;
    int volume_ = 70;
    std::vector<SoundListener*> listeners_;
    mutable std::unique_ptr<SoundOutput> output_;
    mutable bool loaded_ = false;
    bool prepared_ = false;
};

}  // namespace razo
