#pragma once
// The speakers' side of 駒音. It lives in a module of its own (razo-sound), loaded the
// first time a sound is wanted: Qt Multimedia and the thirty-odd sound and network
// libraries under it then cost the program's start neither time nor memory, and a
// machine without the module simply plays nothing.
#include <functional>

namespace razo {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether the machine has an audio output.
    virtual bool hasAudio() = 0;
    // which: 0 the put-down click, 1 the capture. Loads that sound if it is not yet.
    virtual void load(int which) = 0;
    // volume 0..1.
    virtual void play(int which, double volume) = 0;
    // Called when a sound has started at the output.
    std::function<void(int which)> started;
};

}  // namespace razo

// The one symbol the module exports: a new output, owned by the caller.
extern "C" {
using RazoSoundFactory = razo::SoundOutput* (*)();
}
#define RAZO_SOUND_FACTORY "razo_sound_output"
