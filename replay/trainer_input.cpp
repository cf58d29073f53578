// The trainer's input: presses on the board and the stands, 「進める」 and putting a
// lifted piece back. The documented mode hands each click to replay.cpp and adds only
// what it cannot know (the lifted piece, the history, the per-move results); the quiz
// mode judges every click against the record's move as the rules engine reads it.
#include "replay/other.h"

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

using namespace steps;

// Counts a click that does not follow the record, one miss per wrong idea: choosing a
// wrong piece is one, and the click after it (on that piece again, putting it back, or
// on any square that is not another piece to choose) belongs to it. choice is what was
// clicked when it chose a piece, None otherwise.
void countMiss(Trainer& tr, const Lift& choice) {
    const Lift before = std::exchange(tr.wrongPick, choice);
    if (before.kind != Lift::None && (choice.kind == Lift::None || choice == before)) {
        tr.wrongPick = Lift{};
        return;
    }
    ++tr.misses;
}

// The click on (x, y) as a choice of a piece of the side to move, None for any other square.
Lift boardChoice(const Game& st, int x, int y) {
    const QString sign = mid(mv(st, st.tesu), 1, 1);
    const QString& cell = st.ban[size_t(x)][size_t(y)];
    return !sign.isEmpty() && cell.startsWith(sign) ? Lift{Lift::Board, x, y, 0, 0} : Lift{};
}

void wrong(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& why, int file, int rank) {
    countMiss(tr, st.held().isEmpty() ? boardChoice(st, file, rank) : Lift{});
    setLabel(st, ui, QStringLiteral("違います。") + why + kCrLf + st.msg);
    markSquare(st, pic, file, rank, Mark::Wrong);
}

// Whether the piece in hand is the one the record's move p takes: from its square, or
// of its kind from the stand for a drop.
bool holdsRecordPiece(const Game& st, const Trainer& tr, const PlyInfo& p) {
    return p.drop ? tr.lift.kind == Lift::Stand && mid(st.held(), 2, 2) == csaCode(p.piece)
                  : tr.lift.kind == Lift::Board && tr.lift.file * 10 + tr.lift.rank == p.from;
}

// The quiz mode's press: every click is judged against the record's move.
void quizPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    const int x = st.mx, y = st.my, sq = x * 10 + y;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return;
    const QString there = QStringLiteral("そこは") + squareText(x, y) + QStringLiteral("です。");
    if (st.held().isEmpty()) {
        if (p->drop || sq != p->from || st.ban[size_t(x)][size_t(y)].isEmpty()) {
            if (liftOther(st, tr, pic, ui, x, y)) return;
            wrong(st, tr, pic, ui, there, x, y);
            return;
        }
        st.held() = st.ban[size_t(x)][size_t(y)];
        st.ban[size_t(x)][size_t(y)].clear();
        tr.lift = Lift{Lift::Board, x, y, 0, 0};
        tr.wrongPick = Lift{};
        st.waitx = p->to / 10;
        st.waity = p->to % 10;
        setLabel(st, ui, code2kanji(st.held()) + QStringLiteral("を持った。") + kCrLf + st.msg);
        redraw(st, tr, pic, ui);
        return;
    }
    // Another piece than the record's, or the record's piece to another square, is a
    // move of its own: the judge of other moves takes it when one is set.
    const bool recordPiece = holdsRecordPiece(st, tr, *p);
    if (sq != p->to || (judgesOthers(tr) && !recordPiece)) {
        if (putDownOther(st, tr, pic, ui, x, y)) return;
        wrong(st, tr, pic, ui, there, x, y);
        return;
    }
    if (p->choice) {
        std::optional<bool> promote = p->promote;
        if (ui.choosePromotion) promote = ui.choosePromotion(x, y);
        if (!promote) return;  // the choice was closed: the piece stays in hand
        if (*promote != p->promote) {
            // The other choice is a move of its own (成 and 不成 may both mate).
            if (otherChoice(st, tr, pic, ui, x, y, *promote)) return;
            wrong(st, tr, pic, ui, QString(), x, y);
            return;
        }
    }
    // The record's move is played from where it started, so captures and stands
    // follow the one rule komamove keeps.
    record(st, tr, ui, st.tesu, false);
    putBackSilently(st, tr);
    playPly(st, ui, st.tesu);
    replyAndAsk(st, tr, pic, ui, tr.revealNotes.value(st.tesu));
}

// 並べ with the guidance hidden and a judge of other moves: any piece of the side to
// move may be lifted and put down as a move of its own. Documented: the documented road
// takes the click; Done: handled here; Miss: a piece other than the record's cannot go
// there, a miss as the documented road counts one (and never its put-down, which would
// play the record's move with that piece).
enum class OtherPress { Documented, Done, Miss };

OtherPress replayOtherPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (!judgesOthers(tr)) return OtherPress::Documented;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return OtherPress::Documented;
    const int x = st.mx, y = st.my, sq = x * 10 + y;
    if (st.held().isEmpty()) {
        if (!p->drop && sq == p->from) return OtherPress::Documented;
        return liftOther(st, tr, pic, ui, x, y) ? OtherPress::Done : OtherPress::Documented;
    }
    const bool recordPiece = holdsRecordPiece(st, tr, *p);
    if (recordPiece && sq == p->to) return OtherPress::Documented;
    if (putDownOther(st, tr, pic, ui, x, y)) return OtherPress::Done;
    return recordPiece ? OtherPress::Documented : OtherPress::Miss;
}

void finishDocumented(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int tesuBefore, bool wasLocked) {
    tr.lift = Lift{};
    if (st.tesu - tesuBefore >= 2) tr.framed = st.tesu - 1;
    else tr.framed = 0;
    if (!wasLocked && locked(st)) {
        tr.ended = true;
        if (!tr.stopNote.isEmpty()) setLabel(st, ui, tr.stopNote);
        else if (const QString note = resultNote(st); !note.isEmpty())
            setLabel(st, ui, lines(st.label2, note));
        tr.history.push_back(snap(st, tr));
        ui.tell(TrainerEvent::Ended, st.lasttesu);
        return;
    }
    // The option's notation replaces the documented request once the reply is played.
    if (tr.standardNotation && st.tesu - tesuBefore >= 2 && st.tesu <= st.lasttesu) {
        const QString m = mv(st, st.tesu);
        st.msg = plyName(st.tesu) + QStringLiteral("、") + moveText(st, tr, st.tesu) + u'(' + mid(m, 2, 2) +
                 QStringLiteral(")を指してください。");
        setLabel(st, ui, lines(playedLine(st, tr, st.tesu - 1), st.msg));
    }
    (void)pic;
    resetMove(tr);
    tr.history.push_back(snap(st, tr));
    if (st.tesu > tesuBefore) ui.tell(TrainerEvent::Asked, st.tesu);
}

}  // namespace

// The held piece back where it came from; the target is its source again.
void steps::putBackSilently(Game& st, Trainer& tr) {
    if (st.held().isEmpty()) {
        tr.lift = Lift{};
        return;
    }
    if (tr.lift.kind == Lift::Stand && tr.lift.n >= 0 && tr.lift.n <= 1) {
        QStringList& list = st.list1[size_t(tr.lift.n)];
        list.insert(std::clamp(tr.lift.row, 0, int(list.size())), code2kanji(st.held()));
        st.waitx = st.waity = 0;
    } else {
        // A board lift (or one the trainer did not see start) goes to the move's source.
        const QString m = mv(st, st.tesu);
        const int fx = tr.lift.kind == Lift::Board ? tr.lift.file : valMid(m, 2, 1);
        const int fy = tr.lift.kind == Lift::Board ? tr.lift.rank : valMid(m, 3, 1);
        if (fx >= 1 && fx <= 9 && fy >= 1 && fy <= 9) {
            st.ban[size_t(fx)][size_t(fy)] = st.held();
            st.waitx = fx;
            st.waity = fy;
        } else if (mid(m, 2, 2) == u"00" && m.size() == 7) {
            st.list1[size_t(standOf(st, mid(m, 1, 1)))].append(code2kanji(st.held()));
            st.waitx = st.waity = 0;
        }
    }
    st.held().clear();
    tr.lift = Lift{};
    tr.wrongPick = Lift{};
    // The target is the record's move again, whichever piece was in hand: 並べ's next
    // click is judged against it.
    if (const QString m = mv(st, st.tesu); m.size() == 7) {
        if (sourceOf(m) == u"00") st.waitx = st.waity = 0;
        else {
            st.waitx = valMid(m, 2, 1);
            st.waity = valMid(m, 3, 1);
        }
    }
}

using namespace steps;

void trainerPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || tr.pendingOther || locked(st) || tr.ended) return;
    if (st.mx < 1 || st.mx > 9 || st.my < 1 || st.my > 9) return;
    // A second click on the square a piece came from puts it back.
    if (!st.held().isEmpty() && tr.lift.kind == Lift::Board && st.mx == tr.lift.file &&
        st.my == tr.lift.rank) {
        trainerPutBack(st, tr, pic, ui);
        return;
    }
    if (rulesOf(tr.mode).judgesEveryClick) {
        quizPress(st, tr, pic, ui);
        return;
    }
    switch (replayOtherPress(st, tr, pic, ui)) {
    case OtherPress::Done: return;
    case OtherPress::Miss:
        setLabel(st, ui, QStringLiteral("そこは") + squareText(st.mx, st.my) + QStringLiteral("です。") + kCrLf + st.msg);
        countMiss(tr, Lift{});
        markSquare(st, pic, st.mx, st.my, Mark::Wrong);
        return;
    case OtherPress::Documented: break;
    }
    const QString m = mv(st, st.tesu);
    const bool heldBefore = !st.held().isEmpty();
    const bool miss = (st.waitx == 0 && st.waity == 0) ||
                      (!heldBefore && st.mx == valMid(m, 4, 1) && st.my == valMid(m, 5, 1)) ||
                      st.mx != st.waitx || st.my != st.waity;
    const int tesuBefore = st.tesu;
    const int x = st.mx, y = st.my;
    tr.pausing = true;  // until the reply is on the board
    const bool moved = boardPress(st, pic, ui, [&st, &tr, &pic, ui, tesuBefore] {
        tr.pausing = false;
        tr.answerDue = 0;
        record(st, tr, ui, tesuBefore, false);
        finishDocumented(st, tr, pic, ui, tesuBefore, false);
    });
    if (moved) {
        if (tr.pausing) tr.answerDue = tesuBefore;
        return;
    }
    tr.pausing = false;
    if (!heldBefore && !st.held().isEmpty()) {
        tr.lift = Lift{Lift::Board, x, y, 0, 0};
        tr.wrongPick = Lift{};
        drawLifted(st, pic, x, y, st.held());
    } else if (miss) {
        countMiss(tr, heldBefore ? Lift{} : boardChoice(st, x, y));
        if (tr.guidanceHidden) markSquare(st, pic, x, y, Mark::Wrong);
    }
}

void trainerStandClick(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int n, int row) {
    if (tr.pausing || tr.pendingOther || locked(st) || tr.ended) return;
    if (rulesOf(tr.mode).judgesEveryClick && !st.held().isEmpty() && tr.lift.kind == Lift::Stand) {
        trainerPutBack(st, tr, pic, ui);
        return;
    }
    if (!rulesOf(tr.mode).judgesEveryClick) {
        const bool heldBefore = !st.held().isEmpty();
        if (judgesOthers(tr)) {
            // A stand piece in hand goes back as in 出題; a board piece in hand while a
            // drop is awaited would otherwise be joined by a second piece.
            if (heldBefore && tr.lift.kind == Lift::Stand) {
                trainerPutBack(st, tr, pic, ui);
                return;
            }
            if (heldBefore && st.waitx == 0 && st.waity == 0) return;
            const PlyInfo* p = infoOf(tr, st.tesu);
            const QString sign = mid(mv(st, st.tesu), 1, 1);
            const bool recordDrop = p && p->drop && n == standOf(st, sign) && n >= 0 && n <= 1 && row >= 0 &&
                                    row < st.list1[size_t(n)].size() &&
                                    st.list1[size_t(n)][row] == code2kanji(sign + csaCode(p->piece));
            if (!heldBefore && !recordDrop && liftOtherFromStand(st, tr, pic, ui, n, row)) return;
        }
        standClick(st, pic, ui, n, row);
        if (!heldBefore && !st.held().isEmpty()) {
            tr.lift = Lift{Lift::Stand, 0, 0, n, row};
            tr.wrongPick = Lift{};
        } else {
            countMiss(tr, heldBefore || row < 0 ? Lift{} : Lift{Lift::Stand, 0, 0, n, row});
        }
        return;
    }
    if (!st.held().isEmpty() || row < 0) return;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return;
    const QString m = mv(st, st.tesu);
    const QString wanted = code2kanji(mid(m, 1, 1) + csaCode(p->piece));
    if (!p->drop || n < 0 || n > 1 || row >= st.list1[size_t(n)].size() ||
        st.list1[size_t(n)][row] != wanted || n != standOf(st, mid(m, 1, 1))) {
        if (liftOtherFromStand(st, tr, pic, ui, n, row)) return;
        countMiss(tr, Lift{Lift::Stand, 0, 0, n, row});
        setLabel(st, ui, QStringLiteral("違います。その駒ではありません。") + kCrLf + st.msg);
        return;
    }
    st.held() = kanji2code(wanted);
    st.list1[size_t(n)].removeAt(row);
    tr.lift = Lift{Lift::Stand, 0, 0, n, row};
    tr.wrongPick = Lift{};
    st.waitx = p->to / 10;
    st.waity = p->to % 10;
    setLabel(st, ui, wanted + QStringLiteral("を持った。") + kCrLf + st.msg);
    redraw(st, tr, pic, ui);
}

void trainerAdvance(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || tr.pendingOther) return;
    if (!rulesOf(tr.mode).judgesEveryClick) {
        // A piece other than the record's in hand goes home first: the documented advance
        // takes the held piece for the record's.
        if (judgesOthers(tr)) putBackSilently(st, tr);
        const bool wasLocked = locked(st);
        const int tesuBefore = st.tesu;
        if (!tr.ended && st.tesu >= 1 && st.tesu <= st.lasttesu) record(st, tr, ui, st.tesu, true);
        tr.pausing = true;
        advance(st, pic, ui, [&st, &tr, &pic, ui, tesuBefore, wasLocked] {
            tr.pausing = false;
            if (!tr.ended) finishDocumented(st, tr, pic, ui, tesuBefore, wasLocked);
            else if (!tr.stopNote.isEmpty()) setLabel(st, ui, tr.stopNote);
        });
        return;
    }
    if (tr.ended || st.tesu < 1 || st.tesu > st.lasttesu) return;
    putBackSilently(st, tr);
    record(st, tr, ui, st.tesu, true);
    const int ply = st.tesu;
    playPly(st, ui, ply);
    replyAndAsk(st, tr, pic, ui,
                lines(plyName(ply) + QStringLiteral("は") + moveText(st, tr, ply) + QStringLiteral("でした。"),
                      tr.revealNotes.value(ply)));
}

bool trainerSetGuidance(Game& st, Trainer& tr, Picture& pic, const Ui& ui, bool hidden) {
    const bool judged = judgesOthers(tr);
    trainerHideGuidance(tr, hidden);
    if (!judged || judgesOthers(tr) || st.held().isEmpty()) return false;
    // The guidance is back in 並べ: a piece lifted as a move of the player's own goes home,
    // since the documented steps would take it for the record's piece (and 進める would
    // lose it).
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (p && holdsRecordPiece(st, tr, *p)) return false;
    trainerPutBack(st, tr, pic, ui);
    return st.held().isEmpty();
}

void trainerPutBack(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || tr.pendingOther || st.held().isEmpty() || tr.ended) return;
    putBackSilently(st, tr);
    setLabel(st, ui, st.msg);
    redraw(st, tr, pic, ui);
}

}  // namespace razo
