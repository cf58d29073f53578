// The trainer's loop, the same for both modes: starting a game (at a later ply, or
// asking some plies only), the request, the pause and the reply, the end, the history
// for 「戻る」 and the answers. What the modes say differs; how a step runs does not.
#include "replay/other.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <utility>

#include "core/gamepos.h"
#include "core/komamove.h"
#include "core/formats/kifhead.h"
#include "core/formats/loadany.h"
#include "core/notation.h"
#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"
#include "core/tsume.h"
#include "core/validate.h"
#include "replay/plies.h"

namespace razo {

namespace steps {

qint64 now(const Trainer& tr) { return tr.clock ? tr.clock() : QDateTime::currentMSecsSinceEpoch(); }

// The move in standard notation; the documented name when the rules engine could not
// read it (a documented-mode game past an impossible move).
QString moveText(const Game& st, const Trainer& tr, int ply) {
    if (const PlyInfo* p = infoOf(tr, ply); p && !p->text.isEmpty()) return p->text;
    return movename(mv(st, ply));
}

QString playedLine(const Game& st, const Trainer& tr, int ply) {
    return plyName(ply) + QStringLiteral("、") +
           (standardText(tr) ? moveText(st, tr, ply) : moveNameAt(st, ply)) + QStringLiteral("。");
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
    if (tr.framed > 0 && (rulesOf(tr.mode).framesRecordEnd || tr.framed < st.lasttesu)) {
        const QString m = mv(st, tr.framed);
        const std::optional<int> x = cintAt(m, 4), y = cintAt(m, 5);
        if (x && y) markSquare(st, pic, *x, *y, Mark::LastMove);
    }
    if (tr.lift.kind == Lift::Board) drawLifted(st, pic, tr.lift.file, tr.lift.rank, st.held());
    if (rulesOf(tr.mode).hints && !tr.ended) {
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
    tr.pendingOther.reset();
    tr.answerAlternative.clear();
    tr.answerFollowed = false;
    tr.answerEngine.reset();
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
    r.shown = rulesOf(tr.mode).namesMove && (tr.guidanceSeen || !tr.guidanceHidden);
    r.alternative = std::exchange(tr.answerAlternative, QString());
    r.followed = std::exchange(tr.answerFollowed, false);
    r.engine = std::exchange(tr.answerEngine, std::nullopt);
    // A move answered again after 「戻る」 keeps its first answer.
    for (const MoveRecord& o : tr.records)
        if (o.ply == r.ply) return;
    r.verdict = tr.judge ? tr.judge(r) : Verdict::Accepted;
    tr.records << r;
    if (r.verdict != Verdict::Pending) passOn(ui, tr.records.back());
}

void passOn(const Ui& ui, const MoveRecord& r) {
    if (ui.answered) ui.answered(r);
    if (ui.event) {
        TrainerEvent e;
        e.kind = TrainerEvent::Answered;
        e.ply = r.ply;
        e.move = r.move;
        e.answer = &r;
        ui.event(e);
    }
}

QString noteAfter(const Trainer& tr, int ply) {
    return tr.drilling && tr.drill ? tr.drill->noteAfter(ply) : QString();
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
    text = rulesOf(tr.mode).resultOnEndLine ? text + note : lines(text, note);
    // The record's own end and result lie past the move that stopped it.
    if (!tr.stopNote.isEmpty()) text = tr.stopNote;
    if (tr.drilling && tr.drill) {
        // The player's move ends the game: the comment held back while it was asked comes now.
        const QString held = tr.mode == Mode::Quiz && asked(tr, last) ? noteAfter(tr, last - 1) : QString();
        text = lines(lines(lines(held, noteAfter(tr, last)), text), tr.drill->finish(st, tr));
    }
    st.waitx = st.waity = 50;
    tr.ended = true;
    tr.hintRung = 0;
    tr.lift = Lift{};
    setLabel(st, ui, text);
    redraw(st, tr, pic, ui);
    tr.history.push_back(snap(st, tr));
    ui.tell(TrainerEvent::Ended, last);
    if (rulesOf(tr.mode).summary && ui.showSummary) ui.showSummary(summarize(st, tr));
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
    if (!rulesOf(tr.mode).namesMove)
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
    ui.tell(TrainerEvent::Asked, st.tesu);
}

// After the user's move at st.tesu (already on the board): its frame and the reply's
// announcement on screen, the pause, the reply, then the plies not asked played at
// once and the next request. first is a line about the user's move, or empty.
void replyAndAsk(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& userLine) {
    const int user = st.tesu;
    tr.framed = user;
    tr.hintRung = 0;
    tr.lift = Lift{};
    const int reply = user + 1;
    // In 出題 the comment on the move before an asked one may name the move asked: it
    // waits for the answer and is said with it.
    const bool quiz = tr.mode == Mode::Quiz;
    const auto noteBefore = [&st, &tr, quiz](int ply) {
        return quiz && ply + 1 <= st.lasttesu && asked(tr, ply + 1) ? QString() : noteAfter(tr, ply);
    };
    const QString first = lines(quiz ? noteAfter(tr, user - 1) : QString(), userLine);
    auto ask = [&st, &tr, &pic, ui, reply, noteBefore](QString prev) {
        st.tesu = reply + 1;
        bool skipped = false;
        while (st.tesu <= st.lasttesu && !asked(tr, st.tesu)) {
            playPly(st, ui, st.tesu);
            tr.framed = st.tesu++;
            skipped = true;
        }
        if (skipped) prev = lines(playedLine(st, tr, tr.framed), noteBefore(tr.framed));
        request(st, tr, pic, ui, prev);
    };
    if (reply > st.lasttesu) {
        ask(first);
        return;
    }
    const QString prev =
        lines(lines(lines(first, noteAfter(tr, user)), playedLine(st, tr, reply)), noteBefore(reply));
    setLabel(st, ui, prev);
    redraw(st, tr, pic, ui);
    tr.pausing = true;
    showThenPause(st, ui, [&st, &tr, ui, reply, prev, ask] {
        tr.pausing = false;
        playPly(st, ui, reply);
        tr.framed = reply;
        ask(prev);
    });
}

}  // namespace steps

using namespace steps;

namespace {

// What the log keeps of the record, taken from the game just loaded (before any move
// is played or a cut-short record is trimmed), so the log never reads the file again
// and its hash is the one a fresh load gives.
store::RecordInfo recordAsLoaded(const Game& st, const StartInput& in, const QString& event) {
    QString folder = in.folder;
    if (!folder.endsWith(u'/')) folder += u'/';
    const std::optional<RecordFormat> f = formatOfName(in.file);
    const QString format = !f || *f == RecordFormat::Csa ? QStringLiteral("CSA")
                           : *f == RecordFormat::Kif     ? QStringLiteral("KIF")
                                                         : QStringLiteral("KI2");
    return store::recordInfo(st, QDir::cleanPath(folder + in.file), event, format);
}

// A tsume problem's sides by their roles, 攻め方 (the first mover) and 玉方, and its
// length with the attacker: "攻め方：3手詰", "攻め方：名前　3手詰".
void nameTsumeSides(const Game& st, Names& names) {
    const int header = tsumeHeaderPlies(st.extras.header);
    const int plies = header > 0 ? header : std::max(st.lasttesu, 0);
    const bool senteAttacks = st.teban != u"-";
    const auto label = [&](bool sente) {
        const QString name = tsumePlayerName(sente ? st.sente : st.gote, sente);
        QString text = tsumeSideWord(sente == senteAttacks) + QStringLiteral("：") + name;
        if (sente == senteAttacks && plies > 0)
            text += (name.isEmpty() ? QString() : QStringLiteral("　")) + QString::number(plies) + QStringLiteral("手詰");
        return text;
    };
    const int rev = st.rev();
    names.label4[rev] = label(true);
    names.label4[1 - rev] = label(false);
    names.study[0] = QStringLiteral("▲") + label(true);
    names.study[1] = QStringLiteral("△") + label(false);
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
    tr.answerDue = 0;
    tr.records.clear();
    tr.revealNotes.clear();
    tr.stopNote.clear();
    tr.drilling = false;
    resetMove(tr);
    if (ui.hintLine) ui.hintLine(QString());
    tr.record = store::RecordInfo();
    const StartResult r = loadForStart(st, ui, in, names);
    if (r != StartResult::Started) return r;
    tr.record = recordAsLoaded(st, in, names.event);
    tr.asLoaded = st;
    // The record's moves are read here, once, for everything this game does with them.
    tr.tree = std::make_shared<const GameTree>(buildGameTree(st));
    tr.userFirst = userMovesFirst(st);

    // Every move is checked by the rules engine before the game starts, and a record is
    // played up to the move before the first one that cannot be played at all. A CSA
    // record in the replay mode keeps its own road: the trainer's message when that
    // move comes up.
    const ModeRules& rules = rulesOf(tr.mode);
    if (rules.judgesEveryClick || st.extras.format != QLatin1String("CSA")) {
        const RecordCheck check = validateRecord(st, *tr.tree);
        if (!check.positionError.isEmpty()) {
            ui.say(check.positionError);
            return StartResult::Refused;
        }
        if (check.impossible) {
            const int upto = check.impossible->ply - 1;
            const QString rest = upto > 0 ? QString::number(upto) + QString::fromUtf16(rules.upTo)
                                          : QString::fromUtf16(rules.nothing);
            ui.say(check.impossible->message + u'\n' + rest);
            // The moves from the impossible one on are dropped, so neither the reply
            // nor 「進める」 can play them.
            for (int k = std::max(upto, 0) + 1; k <= st.lasttesu && k < kMoveCells; ++k)
                st.moves[size_t(k)].truncate(0);
            st.lasttesu = upto;
            tr.stopNote = QString::number(upto) + QStringLiteral("手目までで棋譜を終えます（") +
                          QString::number(check.impossible->ply) + QStringLiteral("手目 ") +
                          movename(check.impossible->move) + QStringLiteral("は指せない手です）。");
        } else if (const int cut = st.extras.cutLine; cut > 0) {
            // A file cut short inside a move stops where the impossible move would.
            const int upto = st.lasttesu;
            ui.say(cutLineMessage(cut) + u'\n' +
                   (upto > 0 ? QString::number(upto) + QString::fromUtf16(rules.upTo)
                             : QString::fromUtf16(rules.nothing)));
            tr.stopNote = QString::number(upto) + QStringLiteral("手目までで棋譜を終えます（") +
                          QString::number(cut) + QStringLiteral("行目が途中で切れています）。");
        }
    }
    tr.plies = mainLinePlies(*tr.tree, st.lasttesu);
    // A drill may take the record on and choose the line to play (a variation) or the
    // side; one that plays another line sets its plies with it (setLine).
    tr.drilling = tr.drill && rules.judgesEveryClick && tr.drill->prepare(st, tr);
    tr.plies.resize(std::max(st.lasttesu, 0) + 1);
    if ((tr.drilling && tr.drill->tsume(st, tr)) || isTsumeRecord(st.extras, *tr.tree)) nameTsumeSides(st, names);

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
    if (rulesOf(tr.mode).asksChosenPlies) {
        // tr.input, not in: a drill may have chosen the plies (a review item's one ply).
        for (int p : tr.input.only)
            if (p >= startPly && p <= st.lasttesu && userPly(tr, p) && !tr.only.contains(p)) tr.only << p;
        std::sort(tr.only.begin(), tr.only.end());
        if (!tr.input.only.isEmpty() && tr.only.isEmpty()) {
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

    if (rulesOf(tr.mode).namesMove && startPly == 1 && !tr.standardNotation) {
        ui.tell(TrainerEvent::Started);
        beginDocumented(st, pic, ui);
        tr.framed = st.tesu - 1;
        resetMove(tr);
        tr.history.push_back(snap(st, tr));
        ui.tell(TrainerEvent::Asked, st.tesu);
        return StartResult::Started;
    }
    ui.tell(TrainerEvent::Started);
    for (int k = 1; k < first; ++k) playPly(st, ui, k);
    tr.framed = first - 1;
    st.tesu = first;
    request(st, tr, pic, ui, first > 1 ? playedLine(st, tr, first - 1) : QString());
    return StartResult::Started;
}

}  // namespace razo
