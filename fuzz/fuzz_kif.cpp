// Any bytes as a KIF record: the reader either refuses them with a message or fills
// the game with 7-character moves, which can then be played without a fault.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/formats/kif.h"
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
        razo::loadKifBytes(*st, bytes, QStringLiteral("x.kif"), {bool(size & 1), bool(size & 2)});
    check(!r.failed() || !r.message.isEmpty());
    check(st->tesu >= 1 && st->tesu <= razo::kMaxMoves + 1);
    for (int i = 1; i < st->tesu; ++i) check(st->moves[i].size() == 7);
    for (int i = st->tesu; i < razo::kMoveCells; ++i) check(st->moves[i].isEmpty());
    if (r.failed()) return 0;
    // A game that loaded has a move or a diagram (which may hold no piece: the trainer
    // then finds no move to ask for and says so).
    razo::Game replay = *st;
    replay.lasttesu = replay.tesu - 1;
    razo::validateRecord(replay);
    razo::playToEnd(*st);
    return 0;
}
