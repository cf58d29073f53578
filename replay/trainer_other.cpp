// A legal move other than the record's, while a judge of such moves is set: a tsume
// problem accepts any mate, a drill any listed variation, the engine coach any move as
// good as the record's. Without a judge none of this runs and the quiz mode lifts only
// the record's piece, as it always has.
#include "replay/other.h"

#include <algorithm>
#include <utility>

#include "core/gamepos.h"
#include "core/notation.h"
#include "core/pieces.h"
#include "core/rules/textrules.h"
#include "replay/plies.h"

namespace razo {

using namespace steps;

namespace {

// The position the move is made in: the board with the lifted piece back where it was.
std::optional<Position> positionBeforeLift(const Game& st, const Trainer& tr, Color mover) {
    Game g = st;
    if (!g.held().isEmpty()) {
        if (tr.lift.kind == Lift::Board && tr.lift.file >= 1 && tr.lift.file <= 9 && tr.lift.rank >= 1 &&
            tr.lift.rank <= 9) {
            g.ban[size_t(tr.lift.file)][size_t(tr.lift.rank)] = g.held();
        } else if (tr.lift.kind == Lift::Stand && tr.lift.n >= 0 && tr.lift.n <= 1) {
            g.list1[size_t(tr.lift.n)].append(code2kanji(g.held()));
        } else {
            return std::nullopt;
        }
        g.held().clear();
    }
    return positionFromGame(g, mover).position;
}

Color moverAt(const Game& st) { return mv(st, st.tesu).startsWith(u'-') ? White : Black; }

}  // namespace

bool steps::judgesOthers(const Trainer& tr) {
    if (rulesOf(tr.mode).judgesEveryClick) return (tr.drilling && tr.drill) || bool(tr.judgeOther);
    // 並べ names the move it asks for; only with the guidance hidden is it the player's to find.
    return tr.guidanceHidden && bool(tr.judgeOther);
}

bool steps::liftOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y) {
    if (!judgesOthers(tr)) return false;
    const QString sign = mid(mv(st, st.tesu), 1, 1);
    QString& cell = st.ban[size_t(x)][size_t(y)];
    if (sign.isEmpty() || !cell.startsWith(sign)) return false;
    st.held() = std::exchange(cell, QString());
    tr.lift = Lift{Lift::Board, x, y, 0, 0};
    tr.wrongPick = Lift{};
    setLabel(st, ui, code2kanji(st.held()) + QStringLiteral("を持った。") + kCrLf + st.msg);
    redraw(st, tr, pic, ui);
    return true;
}

bool steps::liftOtherFromStand(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int n, int row) {
    if (!judgesOthers(tr)) return false;
    const QString sign = mid(mv(st, st.tesu), 1, 1);
    if (n < 0 || n > 1 || n != standOf(st, sign) || row < 0 || row >= st.list1[size_t(n)].size()) return false;
    const QString code = kanji2code(st.list1[size_t(n)][row]);
    if (code.isEmpty()) return false;
    st.held() = code;
    st.list1[size_t(n)].removeAt(row);
    tr.lift = Lift{Lift::Stand, 0, 0, n, row};
    tr.wrongPick = Lift{};
    setLabel(st, ui, code2kanji(code) + QStringLiteral("を持った。") + kCrLf + st.msg);
    redraw(st, tr, pic, ui);
    return true;
}

bool steps::putDownOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y) {
    if (!judgesOthers(tr) || st.held().isEmpty()) return false;
    const Color mover = moverAt(st);
    const std::optional<Position> pos = positionBeforeLift(st, tr, mover);
    if (!pos) return false;
    const int to = makeSquare(x, y);
    MoveList legal;
    generateLegal(*pos, legal);
    std::optional<Move> plain, promoting;
    for (const Move& m : legal) {
        if (m.to != to) continue;
        const bool same = tr.lift.kind == Lift::Board
                              ? !m.isDrop() && m.from == makeSquare(tr.lift.file, tr.lift.rank)
                              : m.isDrop() && csaCode(m.drop) == mid(st.held(), 2, 2);
        if (!same) continue;
        (m.promote ? promoting : plain) = m;
    }
    if (!plain && !promoting) return false;
    Move chosen = plain ? *plain : *promoting;
    if (plain && promoting) {
        std::optional<bool> promote = false;
        if (ui.choosePromotion) promote = ui.choosePromotion(x, y);
        if (!promote) return true;  // the choice was closed: the piece stays in hand
        chosen = *promote ? *promoting : *plain;
    }
    return offerOther(st, tr, pic, ui, *pos, chosen, x, y);
}

bool steps::otherChoice(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y, bool promote) {
    if (!judgesOthers(tr) || st.held().isEmpty() || tr.lift.kind != Lift::Board) return false;
    const std::optional<Position> pos = positionBeforeLift(st, tr, moverAt(st));
    if (!pos) return false;
    MoveList legal;
    generateLegal(*pos, legal);
    for (const Move& m : legal)
        if (!m.isDrop() && m.from == makeSquare(tr.lift.file, tr.lift.rank) && m.to == makeSquare(x, y) &&
            m.promote == promote)
            return offerOther(st, tr, pic, ui, *pos, m, x, y);
    return false;
}

bool steps::offerOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const Position& pos, const Move& chosen,
                       int x, int y) {
    const Color mover = moverAt(st);
    const PlyInfo* record = infoOf(tr, st.tesu);
    const PlyInfo* prev = infoOf(tr, st.tesu - 1);
    OtherMove om;
    om.ply = st.tesu;
    om.move = chosen;
    om.before = pos;
    om.text = sideMarkOf(mover) + kifText(pos, chosen, prev ? prev->to : 0, SameStyle::SquareThenSame);
    if (record && om.text == record->text) return false;  // the record's own move: its own road
    const OtherVerdict v = tr.drilling && tr.drill ? tr.drill->judge(st, tr, om) : tr.judgeOther(st, tr, om);
    if (v.kind == OtherVerdict::Pending) {
        tr.pendingOther = Trainer::PendingOther{om, x, y};
        setLabel(st, ui, om.text + QStringLiteral("を確かめています…") + kCrLf + st.msg);
        redraw(st, tr, pic, ui);
        return true;
    }
    applyOther(st, tr, pic, ui, om, v, x, y);
    return true;
}

void steps::applyOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const OtherMove& om,
                       const OtherVerdict& v, int x, int y) {
    const int ply = om.ply;
    switch (v.kind) {
    case OtherVerdict::Pending: return;
    case OtherVerdict::Wrong:
        ++tr.misses;
        tr.wrongPick = Lift{};
        // 並べ keeps its own words for a miss: where the click went.
        setLabel(st, ui,
                 (rulesOf(tr.mode).namesMove ? QStringLiteral("そこは") + squareText(x, y) + QStringLiteral("です。")
                                             : QStringLiteral("違います。")) +
                     kCrLf + st.msg);
        markSquare(st, pic, x, y, Mark::Wrong);
        return;
    case OtherVerdict::Accept:
        tr.answerAlternative = om.text;
        record(st, tr, ui, ply, false);
        putBackSilently(st, tr);
        playPly(st, ui, ply);
        replyAndAsk(st, tr, pic, ui, v.note);
        return;
    case OtherVerdict::Follow: {
        std::vector<Move> line = v.line;
        if (line.empty() || moveToString(line.front()) != moveToString(om.move)) line.insert(line.begin(), om.move);
        // The rest of the record gives way to the line the game follows now, as far as
        // its moves can be played.
        Position pos = om.before;
        size_t legal = 0;
        for (; legal < line.size() && isLegal(pos, line[legal]); ++legal) pos.doMove(line[legal]);
        line.resize(std::max<size_t>(legal, 1));
        setLine(st, tr, om.before, std::move(line), ply);
        tr.stopNote.clear();
        tr.answerFollowed = true;
        record(st, tr, ui, ply, false);
        putBackSilently(st, tr);
        playPly(st, ui, ply);
        replyAndAsk(st, tr, pic, ui, v.note);
        return;
    }
    }
}

bool trainerOtherVerdict(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int ply, const OtherVerdict& v) {
    if (v.kind == OtherVerdict::Pending || !tr.pendingOther || tr.pendingOther->move.ply != ply) return false;
    const Trainer::PendingOther p = *std::exchange(tr.pendingOther, std::nullopt);
    if (st.tesu != ply || st.held().isEmpty()) return false;
    applyOther(st, tr, pic, ui, p.move, v, p.file, p.rank);
    return true;
}

}  // namespace razo
