// The rules engine on hostile text: the first line is read as SFEN (the standard
// position when it does not read), every further line as a CSA move string and as a
// KI2 token, each played when it names a move. The lines are also replayed as a record
// through the validator. At the start, every eighth line and the end, some legal moves
// are written in notation and must read back as themselves, and a position that can be
// written as SFEN must read back as the same position. Checking every line instead
// made each input cost dozens of full move generations and the rate fell to ~150/s.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

#include "core/gamepos.h"
#include "core/notation.h"
#include "core/rules/position.h"
#include "core/validate.h"

namespace {

constexpr int kMaxLines = 32;

void checkPosition(const razo::Position& pos, int prevTo) {
    razo::MoveList legal;
    razo::generateLegal(pos, legal);
    // A handful of moves spread over the list: each costs a generation of its own.
    const int step = legal.size / 3 + 1;
    for (int i = 0; i < legal.size; i += step) {
        const razo::Move& m = legal[i];
        const QString text = razo::kifText(pos, m, prevTo);
        const razo::Ki2Parse back = razo::parseKi2Move(pos, text, prevTo);
        if (!back.move || !(*back.move == m)) std::abort();
        if (!razo::isLegal(pos, m)) std::abort();
    }
    if (razo::setupProblem(pos).isEmpty()) {
        const razo::SfenResult back = razo::sfenToPosition(razo::positionToSfen(pos));
        if (!back.position || !(*back.position == pos)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    if (lines.isEmpty()) return 0;
    const razo::SfenResult start = razo::sfenToPosition(QString::fromUtf8(lines.front()));
    razo::Position pos = start.position ? *start.position : razo::Position::startPosition();
    if (start.position == std::nullopt && start.error.isEmpty()) std::abort();

    // One game kept across inputs: a fresh one each time clears ~1,500 strings.
    static razo::Game* const st = new razo::Game;
    static int used = 0;
    for (int i = 1; i <= used; ++i) st->moves[size_t(i)].clear();
    razo::banSetStart(*st);
    st->lasttesu = 0;
    int prevTo = 0;
    const int n = std::min<int>(int(lines.size()), kMaxLines);
    used = n - 1;
    for (int i = 1; i < n; ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        st->moves[size_t(i)] = line;
        st->lasttesu = i;
        if (i % 8 == 1) checkPosition(pos, prevTo);
        std::optional<razo::Move> m = razo::moveFromString(pos, line).move;
        if (!m) m = razo::parseKi2Move(pos, line, prevTo).move;
        if (!m) continue;
        // Played as a record would be: rule-breaking moves too; then taken back and
        // replayed to show make/unmake leave nothing behind.
        const razo::Position before = pos;
        pos.doMove(*m);
        pos.undoMove(*m);
        if (!(pos == before)) std::abort();
        pos.doMove(*m);
        prevTo = razo::squareNumber(m->to);
    }
    checkPosition(pos, prevTo);
    razo::validateRecord(*st);
    return 0;
}
