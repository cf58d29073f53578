// Any bytes as a KI2 record: the reader either refuses them with a message or fills
// the game with moves the rules engine chose, so every one of them can be played.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/formats/ki2.h"
#include "core/komamove.h"
#include "core/validate.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static razo::Game* const st = new razo::Game;
    *st = razo::Game();
    const razo::LoadResult r =
        razo::loadKi2Bytes(*st, bytes, QStringLiteral("x.ki2"), {bool(size & 1), bool(size & 2)});
    check(!r.failed() || !r.message.isEmpty());
    check(st->tesu >= 1 && st->tesu <= razo::kMaxMoves + 1);
    for (int i = 1; i < st->tesu; ++i) check(st->moves[i].size() == 7);
    for (int i = st->tesu; i < razo::kMoveCells; ++i) check(st->moves[i].isEmpty());
    if (r.failed()) return 0;
    // A game that loaded has a move or a diagram (which may hold no piece: the trainer
    // then finds no move to ask for and says so).
    // Moves resolved against the legal moves are always possible.
    razo::Game replay = *st;
    replay.lasttesu = replay.tesu - 1;
    const razo::RecordCheck c = razo::validateRecord(replay);
    check(!c.impossible.has_value());
    const razo::PlayOutcome played = razo::playToEnd(*st);
    check(played.complete());
    return 0;
}
