// The trainer around the documented loop. In the documented mode each handler hands
// the work to replay.cpp and adds only what it cannot know (the lifted piece, the
// history for 「戻る」, the per-move results); the quiz mode has its own handlers that
// judge every click against the record's move as the rules engine reads it.
#include "replay/quiz.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "core/gamepos.h"
#include "core/komamove.h"
#include "core/notation.h"
#include "core/pieces.h"
#include "core/piecetable.h"
#include "core/textrules.h"
#include "core/validate.h"

namespace razo {

namespace {

using Lift = Trainer::Lift;

QString mv(const Game& st, int i) { return (i >= 0 && i < kMoveCells) ? st.moves[size_t(i)] : QString(); }

qint64 now(const Trainer& tr) { return tr.clock ? tr.clock() : QDateTime::currentMSecsSinceEpoch(); }

QString plyName(int ply) {
    return ply == 1 ? QStringLiteral("初手") : QString::number(ply) + QStringLiteral("手目");
}

QString lines(const QString& a, const QString& b) {
    return a.isEmpty() ? b : b.isEmpty() ? a : a + kCrLf + b;
}

void setLabel(Game& st, const Ui& ui, const QString& t) {
    st.label2 = t;
    ui.show(t);
}

void playPly(Game& st, const Ui& ui, int ply) {
    st.tesu = ply;
    for (const QString& t : komamove(st, mv(st, ply)).messages) ui.say(t);
}

bool userPly(const Trainer& tr, int ply) { return (ply % 2 == 1) == tr.userFirst; }

bool asked(const Trainer& tr, int ply) {
    return userPly(tr, ply) && (tr.only.isEmpty() || tr.only.contains(ply));
}

const PlyInfo* infoOf(const Trainer& tr, int ply) {
    return ply >= 1 && ply < tr.plies.size() ? &tr.plies[ply] : nullptr;
}

bool standardText(const Trainer& tr) { return tr.mode == Mode::Quiz || tr.standardNotation; }

// The move in standard notation; the documented name when the rules engine could not
// read it (a documented-mode game past an impossible move).
QString moveText(const Game& st, const Trainer& tr, int ply) {
    if (const PlyInfo* p = infoOf(tr, ply); p && !p->text.isEmpty()) return p->text;
    return movename(mv(st, ply));
}

// The hint names a piece as the shared piece table does, so it agrees with the answer
// text and the stands (竜, not 龍).
QString pieceName(PieceType t) {
    const int row = pieceRow(csaCode(t));
    return row >= 0 ? QString::fromUtf16(kPieceRows[size_t(row)].name) : QString();
}

// Every record move as the rules engine reads it, from the start position in st. The
// sign of a move decides who plays it, as the record validator does.
QVector<PlyInfo> readPlies(const Game& st) {
    QVector<PlyInfo> out(std::max(st.lasttesu, 0) + 1);
    const GamePositionResult g = positionFromGame(st);
    if (!g.position) return out;
    Position pos = *g.position;
    int prevTo = 0;
    for (int k = 1; k <= st.lasttesu; ++k) {
        const QString m = mv(st, k);
        const Color c = m.startsWith(u'-') ? White : Black;
        pos.setSideToMove(c);
        const MoveParse parsed = moveFromString(pos, m);
        if (!parsed.move) break;
        const Move& mo = *parsed.move;
        PlyInfo& i = out[k];
        i.text = sideMarkOf(c) + kifText(pos, mo, prevTo, SameStyle::SquareThenSame);
        i.drop = mo.isDrop();
        i.piece = i.drop ? mo.drop : typeOf(mo.piece);
        i.from = i.drop ? 0 : squareNumber(mo.from);
        i.to = squareNumber(mo.to);
        i.promote = mo.promote;
        i.choice = !i.drop && canPromote(i.piece) && (inZone(c, mo.from) || inZone(c, mo.to)) &&
                   !isDeadSquare(c, i.piece, mo.to);
        prevTo = i.to;
        pos.doMove(mo);
    }
    return out;
}

Snapshot snap(const Game& st, const Trainer& tr) {
    Snapshot s;
    s.ban = st.ban;
    s.list1 = st.list1;
    s.tesu = st.tesu;
    s.waitx = st.waitx;
    s.waity = st.waity;
    s.msg = st.msg;
    s.label2 = st.label2;
    s.framed = tr.framed;
    return s;
}

void restore(Game& st, Trainer& tr, const Snapshot& s) {
    st.ban = s.ban;
    st.list1 = s.list1;
    st.tesu = s.tesu;
    st.waitx = s.waitx;
    st.waity = s.waity;
    st.msg = s.msg;
    st.label2 = s.label2;
    tr.framed = s.framed;
}

// The whole board from the state: pieces, the last-move frame, the lifted piece and
// the hint frames of the rungs used. The documented mode frames as markdest does
// (never the record's last move); the quiz mode frames every reply.
void redraw(const Game& st, const Trainer& tr, Picture& pic, const Ui& ui) {
    for (const QString& e : BanReload(st, pic)) ui.say(e);
    // The hint line goes with the move it was given for.
    if (tr.hintRung == 0 && ui.hintLine) ui.hintLine(QString());
    if (tr.framed > 0 && (tr.mode == Mode::Quiz || tr.framed < st.lasttesu)) {
        const QString m = mv(st, tr.framed);
        const std::optional<int> x = cintAt(m, 4), y = cintAt(m, 5);
        if (x && y) markSquare(st, pic, *x, *y, Mark::LastMove);
    }
    if (tr.lift.kind == Lift::Board) drawLifted(st, pic, tr.lift.file, tr.lift.rank, st.held());
    if (tr.mode == Mode::Quiz && !tr.ended) {
        if (const PlyInfo* p = infoOf(tr, st.tesu)) {
            if (tr.hintRung >= 2 && !p->drop) markSquare(st, pic, p->from / 10, p->from % 10, Mark::Hint);
            if (tr.hintRung >= 3) markSquare(st, pic, p->to / 10, p->to % 10, Mark::Hint);
        }
    }
}

void resetMove(Trainer& tr) {
    tr.misses = 0;
    tr.hintRung = 0;
    tr.askedAt = now(tr);
    tr.lift = Lift{};
    tr.wrongPick = Lift{};
    tr.guidanceSeen = !tr.guidanceHidden;
}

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

int standOf(const Game& st, const QString& sign) { return sign == u"+" ? st.rev() : 1 - st.rev(); }

// The held piece back where it came from; the target is its source again.
void putBackSilently(Game& st, Trainer& tr) {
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
}

void record(const Game& st, Trainer& tr, const Ui& ui, int ply, bool gaveUp) {
    MoveRecord r;
    r.ply = ply;
    r.move = mv(st, ply);
    r.text = moveText(st, tr, ply);
    r.misses = tr.misses;
    r.hints = tr.hintRung;
    r.gaveUp = gaveUp;
    r.firstTry = !gaveUp && tr.misses == 0 && tr.hintRung == 0;
    r.ms = std::max<qint64>(0, now(tr) - tr.askedAt);
    r.shown = tr.mode == Mode::Replay && (tr.guidanceSeen || !tr.guidanceHidden);
    // A move answered again after 「戻る」 keeps its first answer.
    for (const MoveRecord& o : tr.records)
        if (o.ply == r.ply) return;
    r.verdict = tr.judge ? tr.judge(r) : Verdict::Accepted;
    tr.records << r;
    if (r.verdict != Verdict::Pending && ui.answered) ui.answered(r);
}

QString resultNote(const Game& st) {
    return st.extras.result.isEmpty() ? QString() : u'（' + st.extras.result + u'）';
}

void endGame(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    const int last = st.lasttesu;
    QString text = (standardText(tr) ? moveText(st, tr, last) : movename(mv(st, last))) +
                   QStringLiteral("まで、") + QString::number(last) +
                   QStringLiteral("手でこの棋譜は終了となります。お疲れ様でした。");
    const QString note = resultNote(st);
    text = tr.mode == Mode::Quiz ? text + note : lines(text, note);
    // The record's own end and result lie past the move that stopped it.
    if (!tr.stopNote.isEmpty()) text = tr.stopNote;
    st.waitx = st.waity = 50;
    tr.ended = true;
    tr.hintRung = 0;
    tr.lift = Lift{};
    setLabel(st, ui, text);
    redraw(st, tr, pic, ui);
    tr.history.push_back(snap(st, tr));
    if (tr.mode == Mode::Quiz && ui.showSummary) ui.showSummary(summarize(st, tr));
}

// The request for st.tesu, or the end of the game; prev is shown above it.
void request(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& prev) {
    if (st.tesu > st.lasttesu) {
        endGame(st, tr, pic, ui);
        return;
    }
    const QString m = mv(st, st.tesu);
    if (mid(m, 2, 2) == u"00") st.waitx = st.waity = 0;
    else {
        st.waitx = valMid(m, 2, 1);
        st.waity = valMid(m, 3, 1);
    }
    if (tr.mode == Mode::Quiz)
        st.msg =
            plyName(st.tesu) + QStringLiteral("、") + sideMark(mid(m, 1, 1)) + QStringLiteral("の番です。");
    else
        st.msg = plyName(st.tesu) + QStringLiteral("、") +
                 (standardText(tr) ? moveText(st, tr, st.tesu) : moveNameAt(st, st.tesu)) + u'(' +
                 mid(m, 2, 2) + QStringLiteral(")を指してください。");
    resetMove(tr);
    setLabel(st, ui, lines(prev, st.msg));
    redraw(st, tr, pic, ui);
    tr.history.push_back(snap(st, tr));
}

QString playedLine(const Game& st, const Trainer& tr, int ply) {
    return plyName(ply) + QStringLiteral("、") +
           (standardText(tr) ? moveText(st, tr, ply) : moveNameAt(st, ply)) + QStringLiteral("。");
}

// After the user's move at st.tesu (already on the board): its frame and the reply's
// announcement on screen, the pause, the reply, then the plies not asked played at
// once and the next request. first is a line about the user's move, or empty.
void replyAndAsk(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& first) {
    const int user = st.tesu;
    tr.framed = user;
    tr.hintRung = 0;
    tr.lift = Lift{};
    const int reply = user + 1;
    auto ask = [&st, &tr, &pic, ui, reply](QString prev) {
        st.tesu = reply + 1;
        bool skipped = false;
        while (st.tesu <= st.lasttesu && !asked(tr, st.tesu)) {
            playPly(st, ui, st.tesu);
            tr.framed = st.tesu++;
            skipped = true;
        }
        if (skipped) prev = playedLine(st, tr, tr.framed);
        request(st, tr, pic, ui, prev);
    };
    if (reply > st.lasttesu) {
        ask(first);
        return;
    }
    const QString prev = lines(first, playedLine(st, tr, reply));
    setLabel(st, ui, prev);
    redraw(st, tr, pic, ui);
    ui.flush();
    tr.pausing = true;
    ui.after(roundEven(st.wait), [&st, &tr, ui, reply, prev, ask] {
        tr.pausing = false;
        playPly(st, ui, reply);
        tr.framed = reply;
        ask(prev);
    });
}

void wrong(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& why, int file, int rank) {
    countMiss(tr, st.held().isEmpty() ? boardChoice(st, file, rank) : Lift{});
    setLabel(st, ui, QStringLiteral("違います。") + why + kCrLf + st.msg);
    markSquare(st, pic, file, rank, Mark::Wrong);
}

bool locked(const Game& st) { return st.waitx == 50 && st.waity == 50; }

// The quiz mode's press: every click is judged against the record's move.
void quizPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    const int x = st.mx, y = st.my, sq = x * 10 + y;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return;
    const QString there = QStringLiteral("そこは") + squareText(x, y) + QStringLiteral("です。");
    if (st.held().isEmpty()) {
        if (p->drop || sq != p->from || st.ban[size_t(x)][size_t(y)].isEmpty()) {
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
    if (sq != p->to) {
        wrong(st, tr, pic, ui, there, x, y);
        return;
    }
    if (p->choice) {
        std::optional<bool> promote = p->promote;
        if (ui.choosePromotion) promote = ui.choosePromotion(x, y);
        if (!promote) return;  // the choice was closed: the piece stays in hand
        if (*promote != p->promote) {
            wrong(st, tr, pic, ui, QString(), x, y);
            return;
        }
    }
    // The record's move is played from where it started, so captures and stands
    // follow the one rule komamove keeps.
    record(st, tr, ui, st.tesu, false);
    putBackSilently(st, tr);
    playPly(st, ui, st.tesu);
    replyAndAsk(st, tr, pic, ui, QString());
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
}

}  // namespace

StartResult startTraining(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const StartInput& in,
                          Names& names) {
    tr.input = in;
    tr.plies.clear();
    tr.only.clear();
    tr.framed = 0;
    tr.ended = false;
    tr.history.clear();
    tr.pausing = false;
    tr.records.clear();
    tr.stopNote.clear();
    resetMove(tr);
    if (ui.hintLine) ui.hintLine(QString());
    const StartResult r = loadForStart(st, ui, in, names);
    if (r != StartResult::Started) return r;
    tr.userFirst = userMovesFirst(st);

    // Every move is read with the rules engine before the game starts, and a record is
    // played up to the move before the first one that cannot be played at all. A CSA
    // record in the replay mode keeps its own road: the trainer's message when that
    // move comes up.
    const bool quiz = tr.mode == Mode::Quiz;
    if (quiz || st.extras.format != QLatin1String("CSA")) {
        const RecordCheck check = validateRecord(st);
        if (!check.positionError.isEmpty()) {
            ui.say(check.positionError);
            return StartResult::Refused;
        }
        if (check.impossible) {
            const int upto = check.impossible->ply - 1;
            const QString rest =
                upto > 0 ? QString::number(upto) + (quiz ? QStringLiteral("手目までを出題します。")
                                                         : QStringLiteral("手目までを並べます。"))
                         : (quiz ? QStringLiteral("出題できる手がありません。")
                                 : QStringLiteral("並べられる手がありません。"));
            ui.say(check.impossible->message + u'\n' + rest);
            // The moves from the impossible one on are dropped, so neither the reply
            // nor 「進める」 can play them.
            for (int k = std::max(upto, 0) + 1; k <= st.lasttesu && k < kMoveCells; ++k)
                st.moves[size_t(k)].truncate(0);
            st.lasttesu = upto;
            tr.stopNote = QString::number(upto) + QStringLiteral("手目までで棋譜を終えます（") +
                          QString::number(check.impossible->ply) + QStringLiteral("手目 ") +
                          movename(check.impossible->move) + QStringLiteral("は指せない手です）。");
        }
    }
    tr.plies = readPlies(st);

    int startPly = 1;
    const QString typed = in.startPly.normalized(QString::NormalizationForm_KC).trimmed();
    if (!typed.isEmpty()) {
        bool ok = false;
        const int n = typed.toInt(&ok);
        if (!ok || n < 1 || n > st.lasttesu) {
            ui.say(QStringLiteral("開始手数には1から") + QString::number(std::max(st.lasttesu, 1)) +
                   QStringLiteral("までの数を入れてください。"));
            return StartResult::Refused;
        }
        startPly = n;
    }
    if (tr.mode == Mode::Quiz) {
        for (int p : in.only)
            if (p >= startPly && p <= st.lasttesu && userPly(tr, p) && !tr.only.contains(p)) tr.only << p;
        std::sort(tr.only.begin(), tr.only.end());
        if (!in.only.isEmpty() && tr.only.isEmpty()) {
            ui.say(QStringLiteral("出題する手がありません。"));
            return StartResult::Refused;
        }
    }
    int first = startPly;
    while (first <= st.lasttesu && !asked(tr, first)) ++first;
    if (first > st.lasttesu) {
        const QString side = st.side() == 0 ? QStringLiteral("▲") : QStringLiteral("△");
        ui.say(startPly > 1
                   ? QStringLiteral("開始手数より後に、") + side + QStringLiteral("の指す手がありません。")
                   : QStringLiteral("この棋譜には") + side + QStringLiteral("の指す手がありません。"));
        return StartResult::Refused;
    }

    if (tr.mode == Mode::Replay && startPly == 1 && !tr.standardNotation) {
        beginDocumented(st, pic, ui);
        tr.framed = st.tesu - 1;
        resetMove(tr);
        tr.history.push_back(snap(st, tr));
        return StartResult::Started;
    }
    for (int k = 1; k < first; ++k) playPly(st, ui, k);
    tr.framed = first - 1;
    st.tesu = first;
    request(st, tr, pic, ui, first > 1 ? playedLine(st, tr, first - 1) : QString());
    return StartResult::Started;
}

void trainerPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || locked(st) || tr.ended) return;
    if (st.mx < 1 || st.mx > 9 || st.my < 1 || st.my > 9) return;
    // A second click on the square a piece came from puts it back.
    if (!st.held().isEmpty() && tr.lift.kind == Lift::Board && st.mx == tr.lift.file &&
        st.my == tr.lift.rank) {
        trainerPutBack(st, tr, pic, ui);
        return;
    }
    if (tr.mode == Mode::Quiz) {
        quizPress(st, tr, pic, ui);
        return;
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
        record(st, tr, ui, tesuBefore, false);
        finishDocumented(st, tr, pic, ui, tesuBefore, false);
    });
    if (moved) return;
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
    if (tr.pausing || locked(st) || tr.ended) return;
    if (tr.mode == Mode::Quiz && !st.held().isEmpty() && tr.lift.kind == Lift::Stand) {
        trainerPutBack(st, tr, pic, ui);
        return;
    }
    if (tr.mode == Mode::Replay) {
        const bool heldBefore = !st.held().isEmpty();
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
    if (tr.pausing) return;
    if (tr.mode == Mode::Replay) {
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
                plyName(ply) + QStringLiteral("は") + moveText(st, tr, ply) + QStringLiteral("でした。"));
}

void trainerPutBack(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || st.held().isEmpty() || tr.ended) return;
    putBackSilently(st, tr);
    setLabel(st, ui, st.msg);
    redraw(st, tr, pic, ui);
}

void trainerHint(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    if (tr.pausing || tr.mode != Mode::Quiz || tr.ended || locked(st)) return;
    const PlyInfo* p = infoOf(tr, st.tesu);
    if (!p || p->text.isEmpty()) return;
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
    default: text = QStringLiteral("正解は") + p->text + QStringLiteral("です。"); break;
    }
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
    if (tr.pausing || tr.history.empty()) return;
    putBackSilently(st, tr);
    if (tr.history.size() <= 1) {
        setLabel(st, ui, QStringLiteral("これ以上戻れません。") + kCrLf + st.msg);
        redraw(st, tr, pic, ui);
        return;
    }
    tr.history.pop_back();
    restore(st, tr, tr.history.back());
    tr.ended = false;
    resetMove(tr);
    if (ui.selectStand) ui.selectStand(-1, -1);
    ui.show(st.label2);
    redraw(st, tr, pic, ui);
}

void trainerHideGuidance(Trainer& tr, bool hidden) {
    tr.guidanceHidden = hidden;
    if (!hidden) tr.guidanceSeen = true;
}

bool schedulesReview(const MoveRecord& m) { return !m.shown; }

bool trainerVerdict(Trainer& tr, const Ui& ui, int ply, Verdict v) {
    if (v == Verdict::Pending) return false;
    for (MoveRecord& r : tr.records) {
        if (r.ply != ply || r.verdict != Verdict::Pending) continue;
        r.verdict = v;
        if (ui.answered) ui.answered(r);
        return true;
    }
    return false;
}

void trainerLeave(Game& st, Trainer& tr, const Ui& ui) {
    if (tr.mode == Mode::Quiz && !tr.ended && !tr.records.isEmpty() && ui.showSummary)
        ui.showSummary(summarize(st, tr));
    tr.ended = true;
    tr.lift = Lift{};
}

Summary summarize(const Game& st, const Trainer& tr) {
    Summary s;
    s.file = st.lastfile;
    s.stopNote = tr.stopNote;
    s.complete = tr.ended && st.tesu > st.lasttesu;
    QList<MoveRecord> all = tr.records;
    std::sort(all.begin(), all.end(), [](const MoveRecord& a, const MoveRecord& b) { return a.ply < b.ply; });
    for (const MoveRecord& r : all) {
        ++s.asked;
        if (r.firstTry) ++s.firstTry;
        else s.missed << r;
        s.hints += r.hints;
        if (r.hints > 0) ++s.hintedMoves;
        if (r.gaveUp) ++s.gaveUp;
        s.totalMs += r.ms;
    }
    if (s.asked > 0) {
        s.firstTryPercent = qRound(100.0 * s.firstTry / s.asked);
        s.averageMs = s.totalMs / s.asked;
    }
    return s;
}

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
