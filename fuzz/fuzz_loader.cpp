// Any bytes as a record file: the loader either refuses them with a message or fills
// the game, and every move it stored can then be played without a fault.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/komamove.h"
#include "core/formats/record.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // One Game reset per input: a fresh 40 KB allocation each time costs more than the
    // code under test.
    static razo::Game* const st = new razo::Game;
    *st = razo::Game();
    // The options only decide which stand list is whose; take them from the length so
    // both orientations are reached without changing what the record bytes mean.
    const bool option2 = size & 1, option4 = size & 2;
    const razo::LoadResult r = razo::loadRecordBytes(*st, bytes, QStringLiteral("x.csa"), {option2, option4});
    check(!r.failed() || !r.message.isEmpty());
    check(st->tesu >= 1 && st->tesu <= razo::kMaxMoves + 1);
    for (int i = st->tesu; i < razo::kMoveCells; ++i) check(st->moves[i].isEmpty());
    if (r.failed()) return 0;

    razo::playToEnd(*st);
    return 0;
}
