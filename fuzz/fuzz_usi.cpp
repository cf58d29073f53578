// The USI line readers over any bytes, one line at a time as the client reads them:
// never a fault, fields within their documented range, and every move text the
// position allows writes back as the same text.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

#include "core/rules/usimove.h"
#include "engine/usiline.h"

namespace {

void checkMove(const razo::Position& pos, const QString& text) {
    if (const std::optional<razo::Move> m = razo::usiToMove(pos, text)) {
        if (!razo::isLegal(pos, *m) || razo::moveToUsi(*m) != text) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const razo::Position start = razo::Position::startPosition();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (const std::optional<razo::UsiInfo> info = razo::parseInfoLine(line)) {
            if (info->multipv < 1 || info->pv.size() > razo::kMaxPvMoves) std::abort();
            if (info->score) {
                const razo::Score s = *info->score;
                if (s.negated().negated() != s) std::abort();
                if (s.kind == razo::Score::Mate && (s.plies < razo::Score::kUnknownPlies)) std::abort();
            }
            for (const QString& m : info->pv) checkMove(start, m);
        }
        if (const std::optional<razo::UsiBestMove> b = razo::parseBestMoveLine(line)) {
            if (b->move.isEmpty()) std::abort();
            for (QChar c : b->move + b->ponder)
                if (c.isSpace()) std::abort();
            checkMove(start, b->move);
        }
    }
    return 0;
}
