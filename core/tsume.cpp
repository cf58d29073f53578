/*
 * Recognises tsume records from their header or by replaying the main line, and finds a problem's
 * length from the header, the main line or a search. It also works out the defender's hand written
 * as "the rest of the pieces". The judging wrappers each build a fresh TsumeJudge, so no table or
 * budget carries over between calls. A budget that runs out reads as no mate, or as a fallback
 * reply.
 */
#include "core/tsume.h"

#include <algorithm>

#include "core/rules/piecetable.h"
#include "core/state.h"
#include "core/rules/tsumejudge.h"

namespace razo {

bool isTsumeHeader(const QList<QPair<QString, QString>>& header) {
    for (const auto& [key, value] : header) {
        if (key == u"作品名" || key == u"手数") return true;
        if ((key == u"表題" || key == u"棋戦" || key == u"手合割") && value.contains(u"詰将棋")) return true;
    }
    return false;
}

bool isTsumeRecord(const RecordExtras& extras, const GameTree& tree) {
    if (extras.tsume) return true;
    const std::vector<int> line = tree.mainLine();
    if (line.empty() || line.size() % 2 == 0) return false;  // the attacker moves last
    Position pos = tree.start;
    for (size_t i = 0; i < line.size(); ++i) {
        const Move& m = tree.nodes[size_t(line[i])].move;
        // The record names each move's mover, whatever the diagram says is to move.
        pos.setSideToMove(colorOf(m.piece));
        if (!isLegal(pos, m)) return false;
        pos.doMove(m);
        // Even indices are the attacker's moves (0, 2, 4 …); each must leave the defender in
        // check.
        if (i % 2 == 0 && !pos.inCheck()) return false;
    }
    // A small budget: the line's last position is mate or very nearly.
    return TsumeJudge(20'000).defence(pos, 0).status == TsumeReply::Mated;
}

int tsumeHeaderPlies(const QList<QPair<QString, QString>>& header) {
    for (const auto& [key, value] : header) {
        if (key != u"手数") continue;
        const QString v = value.normalized(QString::NormalizationForm_KC).trimmed();
        qsizetype i = 0;
        while (i < v.size() && v[i] >= u'0' && v[i] <= u'9' && i < 6) ++i;
        // NFKC turns full-width digits into ASCII, so "７手詰" becomes "7手詰", i stops at 1 and n is
        // 7; at most six digits are read.
        const int n = v.first(i).toInt();
        // Zero, a missing number or anything at or above kMaxMoves gives 0.
        return n > 0 && n < kMaxMoves ? n : 0;
    }
    return 0;
}

int tsumePlies(const RecordExtras& extras, const GameTree& tree, int64_t nodeBudget) {
    if (const int n = tsumeHeaderPlies(extras.header)) return n;
    if (const int n = int(tree.mainLine().size())) return n;
    // A start position that failed to set up is not searched.
    if (!tree.positionError.isEmpty()) return 0;
    // Both -1 (no mate within kTsumeMaxPlies) and an exhausted budget (nullopt) end up as 0.
    return std::max(TsumeJudge(nodeBudget).length(tree.start).value_or(-1), 0);
}

bool isRestOfPieces(QStringView value) { return value.startsWith(u"残り"); }

std::array<int, 7> restOfPieces(const std::array<std::array<QString, 10>, 10>& board,
                                const std::array<int, 8>& otherHand) {
    std::array<int, 7> rest{2, 2, 4, 4, 4, 4, 18};
    for (const auto& file : board)
        for (const QString& sq : file) {
            // Only signed three-character codes count; sliced(1) drops the sign before the lookup.
            const int row = sq.size() == 3 ? pieceRow(QStringView(sq).sliced(1)) : -1;
            const int k = row < 0 ? -1 : kPieceRows[size_t(row)].demoted - 1;  // 玉 is row 0: -1
            if (k >= 0 && k < 7) --rest[size_t(k)];
        }
    for (int k = 0; k < 7; ++k) rest[size_t(k)] -= otherHand[size_t(k)];
    // A board holding, say, 19 pawns would leave -1; it is clamped to 0.
    for (int& n : rest) n = std::max(n, 0);
    return rest;
}

bool matesWithin(const Position& pos, Move m, int remainingPlies) {
    return TsumeJudge().matesWithin(pos, m, remainingPlies).value_or(false);
}

std::optional<Move> defenceAfter(const Position& afterAttack, int remainingPlies) {
    const TsumeReply r = TsumeJudge().defence(afterAttack, remainingPlies);
    // Unknown, the budget running out, is the only status that falls through.
    if (r.status == TsumeReply::Lasts || r.status == TsumeReply::Escapes) return r.move;
    if (r.status == TsumeReply::Mated) return std::nullopt;
    // Out of budget: the game must go on, so the first legal reply rather than a mate
    // the search never showed.
    MoveList list;
    generateLegal(afterAttack, list);
    return list.size > 0 ? std::optional<Move>(list[0]) : std::nullopt;
}

int tsumeLength(const Position& pos) { return TsumeJudge().length(pos).value_or(-1); }

QList<Move> solutions(const Position& pos, int remainingPlies) {
    return TsumeJudge().solutions(pos, remainingPlies).value_or(QList<Move>{});
}

}  // namespace razo
