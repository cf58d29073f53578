/*
 * Judges a player's move against the record's move from engine searches handed in, and writes the
 * coach's texts. scoreOfMove takes each move's score from its own line in the search before the
 * move, else from the best line after it. appraise turns both scores into the mover's centipawns
 * with moverCp, compares them within the margin, and writes both notes. lineText plays the best
 * line on a copy of the position, so each move's text fits the position it is played in.
 */
#include "engine/appraise.h"

#include <algorithm>

#include "core/notation.h"
#include "core/rules/usimove.h"
#include "engine/enginehost.h"

namespace razo {

namespace {

// A mate keeps at least 29000 points, above every clamped evaluation (at most 28999), so any mate
// outranks any evaluation.
constexpr int kMateCp = 30000;

// Scores as the record shows them, with a true minus sign.
QString shown(const Score& s) {
    QString t = s.text();
    if (t.startsWith(u'-')) t[0] = QChar(0x2212);
    return t;
}

QString textOf(const Position& before, const Move& m, int prevTo) {
    return sideMarkOf(before.sideToMove()) + kifText(before, m, prevTo, SameStyle::SquareThenSame);
}

// The best line as text, at most five moves, stopping at a move the position refuses.
QString lineText(const Position& before, const PvLine& line, int prevTo) {
    Position p = before;
    QStringList out;
    int to = prevTo;
    for (const Move& m : line.pv) {
        // The check comes before each move, so the ellipsis appears only when a sixth move exists.
        if (out.size() == 5) {
            out << QStringLiteral("…");
            break;
        }
        if (!isLegal(p, m)) break;
        out << textOf(p, m, to);
        // The destination is carried so the next move can be written as 同.
        to = squareNumber(m.to);
        p.doMove(m);
    }
    return out.join(u' ');
}

}  // namespace

int moverCp(const Score& s, Color mover) {
    int v = 0;
    if (s.kind == Score::Mate) {
        // Example: a won mate in 5 gives 29995, a lost one −29995, and unknown plies give ±30000.
        const int plies = s.plies == Score::kUnknownPlies ? 0 : s.plies;
        v = (s.wins ? 1 : -1) * (kMateCp - std::min(plies, 1000));
    } else {
        v = std::clamp(s.cp, -kMateCp + 1001, kMateCp - 1001);
    }
    // Scores are 先手's view, so the sign flips when 後手 moves.
    return mover == Black ? v : -v;
}

std::optional<Score> scoreOfMove(const Move& m, const std::optional<AnalysisResult>& before,
                                 const std::optional<AnalysisResult>& after) {
    if (before)
        for (const PvLine& l : before->lines)
            if (!l.pv.isEmpty() && l.pv.front() == m && l.score) return l.score;
    // The best line after the move is the move's own score, since both are 先手's view.
    if (after && !after->lines.isEmpty() && after->lines.front().score) return after->lines.front().score;
    // A position after the move with no move at all: the mover has mated.
    if (after && after->final && !after->best && after->bestText == QLatin1String("resign") && isMated(after->sfen))
        return Score::mate(after->sfen.contains(QLatin1String(" w ")), 0);
    return std::nullopt;
}

Appraisal appraise(const AppraisalInput& in) {
    Appraisal a;
    const Color mover = in.before.sideToMove();
    a.record = scoreOfMove(in.record, in.search, in.afterRecord);
    a.played = scoreOfMove(in.played, in.search, in.afterPlayed);
    if (in.search && !in.search->lines.isEmpty()) {
        const PvLine& top = in.search->lines.front();
        a.best = top.score;
        if (!top.pv.isEmpty()) a.bestUsi = moveToUsi(top.pv.front());
    }
    // Without both scores the outcome stays Undecided and the notes stay empty.
    if (!a.record || !a.played) return a;
    const int rec = moverCp(*a.record, mover), mine = moverCp(*a.played, mover);
    // Example: record 40, best 60, played −320 gives a loss of 380.
    const int top = std::max(rec, a.best ? moverCp(*a.best, mover) : rec);
    a.lossCp = std::max(0, top - mine);
    // Two mates for the mover are both right, however long; otherwise the margin decides.
    const bool bothMate = a.record->kind == Score::Mate && a.played->kind == Score::Mate && rec > 0 && mine > 0;
    // Example with margin 150: record 40, played −100 is accepted, since −100 ≥ −110.
    const bool accepted = bothMate || mine >= rec - in.marginCp;
    a.outcome = accepted ? Appraisal::Accepted : Appraisal::Rejected;
    const QString played = textOf(in.before, in.played, in.prevTo);
    const QString record = textOf(in.before, in.record, in.prevTo);
    a.acceptedNote = played + QStringLiteral("も好手です。実戦は") + record + QStringLiteral("でした。");
    QString reveal = played + u' ' + shown(*a.played) + QStringLiteral("、実戦 ") + record + u' ' + shown(*a.record);
    if (in.search && !in.search->lines.isEmpty()) {
        const QString best = lineText(in.before, in.search->lines.front(), in.prevTo);
        if (!best.isEmpty()) reveal += QStringLiteral("、最善 ") + best;
    }
    a.revealNote = reveal;
    return a;
}

}  // namespace razo
