// The trainer's side roads: the hint ladder, taking back, hiding the guidance, leaving,
// the verdict told later, and the figures of a game with 「間違えた手をもう一度」.
#include "replay/steps.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "core/gamepos.h"
#include "core/komamove.h"
#include "core/notation.h"
#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"
#include "core/validate.h"

namespace razo {

namespace {

// The hint names a piece as the shared piece table does, so it agrees with the answer
// text and the stands (竜, not 龍).
QString pieceName(PieceType t) {
    // pieceRow looks the piece's CSA code up in the shared table; a negative row means no entry,
    // and the hint then carries an empty name instead of indexing out of range.
    const int row = pieceRow(csaCode(t));
    return row >= 0 ? QString::fromUtf16(kPieceRows[size_t(row)].name) : QString();
}

}  // namespace

using namespace steps;

// Each call climbs one rung. Rung 1 names the piece kind and rung 2 adds the blue frame on the
// source square (a drop's text stays the same). Rung 3 points only at the frames, and rung 4 gives
// the answer with its reveal note, so three presses on a board move show 「青い枠から青い枠へ動かします。」.
void trainerHint(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || tr.pendingOther || !rulesOf(tr.mode).hints || tr.ended || locked(st)) return;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return;
    // The cap keeps every further press on rung 4, repeating the answer.
    if (tr.hintRung < 4) ++tr.hintRung;
    const QString kind = pieceName(p->piece);
    QString text;
    switch (tr.hintRung) {
    case 1:
        text = p->drop ? QStringLiteral("持ち駒の") + kind + QStringLiteral("を打ちます。")
                       : kind + QStringLiteral("を動かします。");
        break;
    case 2:
        text = p->drop ? QStringLiteral("持ち駒の") + kind + QStringLiteral("を打ちます。")
                       : QStringLiteral("青い枠の") + kind + QStringLiteral("を動かします。");
        break;
    case 3:
        text = p->drop ? kind + QStringLiteral("を青い枠の升に打ちます。")
                       : QStringLiteral("青い枠から青い枠へ動かします。");
        break;
    default:
        text = lines(QStringLiteral("正解は") + p->text + QStringLiteral("です。"), tr.revealNotes.value(st.tesu));
        break;
    }
    // From rung 2, a drop with nothing in hand also selects the stand row of that piece. The
    // move's side sign picks the stand, and indexOf yields -1 when the piece is not listed there.
    if (p->drop && tr.hintRung >= 2 && st.held().isEmpty() && ui.selectStand) {
        const QString m = mv(st, st.tesu);
        const int n = standOf(st, mid(m, 1, 1));
        ui.selectStand(n, int(st.list1[size_t(n)].indexOf(code2kanji(mid(m, 1, 1) + csaCode(p->piece)))));
    }
    setLabel(st, ui, text + kCrLf + st.msg);
    // With the guidance hidden the label is not seen: every rung shows in the hint line.
    if (ui.hintLine) ui.hintLine(text);
    redraw(st, tr, pic, ui);
}

void trainerBack(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    // The held piece goes home before anything else, even when there turns out to be no earlier
    // position.
    if (tr.pausing || tr.pendingOther || tr.history.empty()) return;
    putBackSilently(st, tr);
    // The last history entry is the position now on the board, so with a single entry there is no
    // snapshot to return to and nothing is popped.
    if (tr.history.size() <= 1) {
        setLabel(st, ui, QStringLiteral("これ以上戻れません。") + kCrLf + st.msg);
        redraw(st, tr, pic, ui);
        return;
    }
    tr.history.pop_back();
    restore(st, tr, tr.history.back());
    // Clearing ended lets a finished game be taken back into and played on.
    tr.ended = false;
    resetMove(tr);
    if (ui.selectStand) ui.selectStand(-1, -1);
    ui.show(st.label2);
    redraw(st, tr, pic, ui);
    ui.tell(TrainerEvent::TakenBack, st.tesu);
}

void trainerHideGuidance(Trainer& tr, bool hidden) {
    tr.guidanceHidden = hidden;
    // guidanceSeen only latches: once the guidance has been shown, hiding it again does not reset
    // it.
    if (!hidden) tr.guidanceSeen = true;
}

bool schedulesReview(const MoveRecord& m) { return !m.shown; }

// Only the first record at this ply that is still Pending is settled. A Pending verdict, a missing
// record or one already judged leaves everything unchanged and returns false.
bool trainerVerdict(Trainer& tr, const Ui& ui, int ply, Verdict v) {
    if (v == Verdict::Pending) return false;
    for (MoveRecord& r : tr.records) {
        if (r.ply != ply || r.verdict != Verdict::Pending) continue;
        r.verdict = v;
        passOn(ui, r);
        return true;
    }
    return false;
}

void trainerSettle(Game& st, Trainer& tr, const Ui& ui) {
    // std::exchange reads and clears answerDue in one step, so a delayed answer is recorded at
    // most once; zero means nothing is due.
    if (const int ply = std::exchange(tr.answerDue, 0); ply > 0) record(st, tr, ui, ply, false);
}

void trainerLeave(Game& st, Trainer& tr, const Ui& ui) {
    // The summary and the Left event happen only on the first leave; later calls just drop the
    // lifted piece.
    if (rulesOf(tr.mode).summary && !tr.ended && !tr.records.isEmpty() && ui.showSummary)
        ui.showSummary(summarize(st, tr));
    if (!tr.ended) ui.tell(TrainerEvent::Left, st.tesu);
    tr.ended = true;
    tr.lift = Lift{};
}

Summary summarize(const Game& st, const Trainer& tr) {
    Summary s;
    s.file = st.lastfile;
    s.stopNote = tr.stopNote;
    // A game counts as complete only when it has ended past its last ply.
    s.complete = tr.ended && st.tesu > st.lasttesu;
    QList<MoveRecord> all = tr.records;
    // Sorting by ply lists the missed and alternative moves in game order.
    std::sort(all.begin(), all.end(), [](const MoveRecord& a, const MoveRecord& b) { return a.ply < b.ply; });
    for (const MoveRecord& r : all) {
        ++s.asked;
        if (r.firstTry) ++s.firstTry;
        else s.missed << r;
        if (!r.alternative.isEmpty()) s.alternatives << r;
        s.hints += r.hints;
        if (r.hints > 0) ++s.hintedMoves;
        if (r.gaveUp) ++s.gaveUp;
        s.totalMs += r.ms;
    }
    if (tr.drilling && tr.drill) {
        s.tsume = tr.drill->tsume(st, tr);
        s.coverage = tr.drill->coverage();
    }
    // The guard avoids dividing by zero. For example, 3 first tries out of 4 asked gives 75
    // percent.
    if (s.asked > 0) {
        s.firstTryPercent = qRound(100.0 * s.firstTry / s.asked);
        s.averageMs = s.totalMs / s.asked;
    }
    return s;
}

// The same input restarts as a quiz asking only the missed plies, without a start ply. With no
// misses it says so and starts nothing.
StartResult retryMissed(Game& st, Trainer& tr, Picture& pic, const Ui& ui, Names& names) {
    const Summary s = summarize(st, tr);
    if (s.missed.isEmpty()) {
        ui.say(QStringLiteral("間違えた手はありません。"));
        return StartResult::NoFile;
    }
    StartInput in = tr.input;
    in.startPly.clear();
    in.only.clear();
    for (const MoveRecord& r : s.missed) in.only << r.ply;
    tr.mode = Mode::Quiz;
    return startTraining(st, tr, pic, ui, in, names);
}

}  // namespace razo
