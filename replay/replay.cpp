// The training loop. Each handler changes the Game, then draws the board once per
// visible step; a step that a pause follows is put on screen before the pause.
#include "replay/replay.h"

#include "replay/steps.h"

#include <QFile>
#include <QFileInfo>

#include "core/komamove.h"
#include "core/formats/loadany.h"
#include "core/pieces.h"
#include "core/rules/textrules.h"

namespace razo {

using namespace steps;

namespace {

void targetFromSource(Game& st, const QString& m) {
    st.waitx = valMid(m, 2, 1);
    st.waity = valMid(m, 3, 1);
}

void hint(Game& st, const Ui& ui, const QString& h) { setLabel(st, ui, h + kCrLf + st.msg); }

QString endText(const Game& st) {
    return movename(mv(st, st.lasttesu)) + QStringLiteral("まで、") + QString::number(st.lasttesu) +
           QStringLiteral("手でこの棋譜は終了となります。お疲れ様でした。");
}

// The request for moves(tesu), with "同" when it lands where the move before it did.
QString documentedRequest(const Game& st) {
    return QString::number(st.tesu) + QStringLiteral("手目、") + moveNameAt(st, st.tesu) + u'(' +
           sourceOf(mv(st, st.tesu)) + QStringLiteral(")を指してください。");
}

void finishIfEnded(Game& st, const Ui& ui) {
    if (st.tesu > st.lasttesu) {
        setLabel(st, ui, endText(st));
        st.waitx = st.waity = 50;
    }
}

}  // namespace

QString moveNameAt(const Game& st, int ply) {
    const QString cur = mv(st, ply);
    if (cur.size() == 7 && mid(cur, 4, 2) == mid(mv(st, ply - 1), 4, 2))
        return movename(QStringLiteral("同") + cur);
    return movename(cur);
}

void drawBoard(const Game& st, Picture& pic, const Ui& ui, bool frame) {
    for (const QString& e : BanReload(st, pic)) ui.say(e);
    if (frame) markdest(st, pic);
}

StartResult loadForStart(Game& st, const Ui& ui, const StartInput& in, Names& names) {
    if (!in.fileSelected) {
        ui.say(QStringLiteral("棋譜ファイルを選択してください。"));
        return StartResult::NoFile;
    }
    QString folder = in.folder;
    if (!folder.endsWith(u'/')) folder += u'/';
    // The file is read here once; the load below works on these bytes.
    std::optional<QByteArray> bytes;
    if (QFileInfo(folder + in.file).isFile()) bytes = readFileBytes(folder + in.file);
    if (!bytes) {
        ui.say(QStringLiteral("ファイルエラーです。"));
        return StartResult::FileError;
    }
    // A piece picked up in an earlier game must not carry into this one: the input
    // handlers assume an empty hand whenever a source square or a drop is awaited.
    st.held().clear();
    // A record without an event must not keep the caption of the one before it.
    ui.setCaption(st.apptitle);
    const LoadResult r = loadAnyBytes(st, *bytes, in.file, in.options);
    if (r.caption) ui.setCaption(*r.caption);
    // The loader gives the event as the window caption, "razo - 第1局".
    names.event = r.caption.value_or(QString());
    const QString prefix = st.apptitle + QStringLiteral(" - ");
    if (names.event.startsWith(prefix)) names.event = names.event.mid(prefix.size());
    else if (names.event == st.apptitle) names.event.clear();
    if (r.failed()) {
        ui.say(r.message);
        return StartResult::LoadFailed;
    }
    if (!r.message.isEmpty()) ui.say(r.message);

    const bool even = st.komacount == 40;
    const int rev = st.rev();
    names.label4[rev] = (even ? QStringLiteral("先手：") : QStringLiteral("下手：")) + st.sente;
    names.label4[1 - rev] = (even ? QStringLiteral("後手：") : QStringLiteral("上手：")) + st.gote;

    st.lasttesu = st.tesu - 1;
    st.tesu = 1;
    st.wait = val(in.waitText.isEmpty() ? QStringLiteral("0") : in.waitText);
    return StartResult::Started;
}

bool userMovesFirst(const Game& st) {
    return !((st.side() == 1 && st.teban == u"+") || (st.side() == 0 && st.teban == u"-"));
}

void beginDocumented(Game& st, Picture& pic, const Ui& ui) {
    const QString m1 = mv(st, 1);
    if (!userMovesFirst(st)) {
        playMove(st, ui, m1);
        drawBoard(st, pic, ui);
        st.tesu = 2;
        const QString m2 = mv(st, 2);
        targetFromSource(st, m2);
        st.msg = QStringLiteral("初手、") + movename(m1) + u'(' + sourceOf(m1) + QStringLiteral(")。") +
                 kCrLf + QStringLiteral("2手目、") + moveNameAt(st, 2) + u'(' + sourceOf(m2) +
                 QStringLiteral(")を指してください。");
    } else {
        drawBoard(st, pic, ui, false);
        targetFromSource(st, m1);
        st.msg = QStringLiteral("初手、") + movename(m1) + u'(' + sourceOf(m1) +
                 QStringLiteral(")を指してください。");
    }
    setLabel(st, ui, st.msg);
}

StartResult startGame(Game& st, Picture& pic, const Ui& ui, const StartInput& in, Names& names) {
    const StartResult r = loadForStart(st, ui, in, names);
    if (r == StartResult::Started) beginDocumented(st, pic, ui);
    return r;
}

bool boardPress(Game& st, Picture& pic, const Ui& ui, std::function<void()> then) {
    if (st.waitx == 50 && st.waity == 50) return false;
    // Before the first pointer movement the square is 0: treat it like off the board.
    if (st.mx < 1 || st.mx > 9 || st.my < 1 || st.my > 9) return false;
    if (st.waitx == 0 && st.waity == 0) {
        hint(st, ui, QStringLiteral("駒台の駒を動かします。"));
        return false;
    }
    const QString m = mv(st, st.tesu);
    const int tx = valMid(m, 4, 1), ty = valMid(m, 5, 1);
    if (st.held().isEmpty() && st.mx == tx && st.my == ty) {
        hint(st, ui, QStringLiteral("そこが") + squareText(st.mx, st.my) + QStringLiteral("です。"));
        return false;
    }
    if (st.mx != st.waitx || st.my != st.waity) {
        hint(st, ui, QStringLiteral("そこは") + squareText(st.mx, st.my) + QStringLiteral("です。"));
        return false;
    }
    setLabel(st, ui, QString());

    QString& sq = st.ban[st.mx][st.my];
    if (st.held().isEmpty()) {  // pick-up
        if (sq.isEmpty()) return false;
        st.held() = sq;
        sq.clear();
        hint(st, ui, code2kanji(st.held()) + QStringLiteral("を持った。"));
        st.waitx = tx;
        st.waity = ty;
        drawBoard(st, pic, ui, false);
        return false;
    }

    // Put-down on the expected destination.
    const bool capture = !sq.isEmpty();
    if (capture) {
        const QString turned =
            (sq.startsWith(u'+') ? QStringLiteral("-") : QStringLiteral("+")) + demote(sq.right(2));
        const int n = st.side() ^ st.rev();
        st.list1[n].append(code2kanji(turned));
        if (const QString e = komadaisort(st, n); !e.isEmpty()) ui.say(e);
    }
    sq = mid(m, 1, 1) + mid(m, 6, 2);
    st.held().clear();
    ui.tell(TrainerEvent::Moved, st.tesu, m, capture);

    // The user's move, framed, is on screen with the reply's announcement before the
    // pause; the reply comes after it.
    setLabel(st, ui,
             QString::number(st.tesu + 1) + QStringLiteral("手目、") + moveNameAt(st, st.tesu + 1) +
                 QStringLiteral("。"));
    drawBoard(st, pic, ui);
    showThenPause(st, ui, [&st, &pic, ui, then = std::move(then)] {
        ++st.tesu;
        const QString reply = mv(st, st.tesu);
        playMove(st, ui, reply);
        drawBoard(st, pic, ui, reply.size() == 7);

        ++st.tesu;
        targetFromSource(st, mv(st, st.tesu));
        st.msg = documentedRequest(st);
        setLabel(st, ui, st.label2 + kCrLf + st.msg);
        finishIfEnded(st, ui);
        if (then) then();
    });
    return true;
}

void standClick(Game& st, Picture& /*pic*/, const Ui& ui, int n, int row) {
    if (st.waitx == 50 && st.waity == 50) return;
    if (st.waitx != 0 || st.waity != 0) {
        hint(st, ui, QStringLiteral("盤上にある駒を動かします。"));
        return;
    }
    const QString m = mv(st, st.tesu);
    const QString wanted = code2kanji(mid(m, 1, 1) + mid(m, 6, 2));
    if (n >= 0 && n <= 1 && row >= 0 && row < st.list1[n].size() && st.list1[n][row] == wanted) {
        st.held() = kanji2code(st.list1[n][row]);
        hint(st, ui, wanted + QStringLiteral("を持った。"));
        st.list1[n].removeAt(row);
        st.waitx = valMid(m, 4, 1);
        st.waity = valMid(m, 5, 1);
        return;
    }
    hint(st, ui, QStringLiteral("その駒ではありません。"));
}

void advance(Game& st, Picture& pic, const Ui& ui, std::function<void()> then) {
    const QString user = mv(st, st.tesu);
    // A piece in hand is part of this move: one taken from a stand goes back there so
    // the drop can be played, one taken from the board was already lifted off its square.
    if (!st.held().isEmpty()) {
        if (sourceOf(user) == u"00" && user.size() == 7) {
            const int n = standOf(st, mid(user, 1, 1));
            st.list1[n].append(code2kanji(st.held()));
        }
        st.held().clear();
    }
    playMove(st, ui, user);
    drawBoard(st, pic, ui);
    ++st.tesu;
    showThenPause(st, ui, [&st, &pic, ui, then = std::move(then)] {
        const QString reply = mv(st, st.tesu);
        playMove(st, ui, reply);
        st.msg = QString::number(st.tesu) + QStringLiteral("手目、") + moveNameAt(st, st.tesu) +
                 QStringLiteral("。") + kCrLf;
        drawBoard(st, pic, ui);

        ++st.tesu;
        const QString next = mv(st, st.tesu);
        targetFromSource(st, next);
        st.msg += documentedRequest(st);
        setLabel(st, ui, st.msg);
        finishIfEnded(st, ui);
        if (then) then();
    });
}

}  // namespace razo
