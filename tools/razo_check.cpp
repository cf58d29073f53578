// razo-check [--position] FILE...
// Loads each record (CSA, KIF, KIFU, KI2 or KI2U, by its extension; anything else by
// what its text looks like) as the trainer would and replays every move, printing one line
// per file: FILE, OK and the number of moves (and the limit message when the record
// was cut at the move limit), or FILE, NG and the first message (a move the rules do
// not allow at all, with its ply and reason, or what stopped the replay); then one
// field per rule notice, "N手目: text". With --position the final position follows
// each OK line. Exit status 0 all OK, 1 any NG, 2 usage. --perft and --mate work on one
// SFEN position instead (see below).
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "core/formats/boardtext.h"
#include "core/gametree.h"
#include "core/komamove.h"
#include "core/formats/kifhead.h"
#include "core/formats/loadany.h"
#include "core/rules/mate.h"
#include "core/rules/usimove.h"
#include "core/rules/position.h"
#include "core/formats/record.h"
#include "core/validate.h"

namespace {

void write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Messages are shown in one line of output.
QString oneLine(QString message) { return message.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

// Loads and replays one record; returns true when it is OK.
bool check(const QString& path, bool position) {
    razo::Game st;
    const QFileInfo info(path);
    const razo::LoadResult load = razo::loadAnyRecord(st, info.path(), info.fileName(), {});
    if (load.failed()) {
        write(path + QStringLiteral("\tNG\t") + oneLine(load.message) + u'\n');
        return false;
    }
    // Every move is checked on the rules engine before it is replayed: the first move
    // that cannot be played at all makes the record NG with its ply and reason; fouls
    // a real game can hold (二歩, a king left in check) are notices on the line.
    st.lasttesu = st.tesu - 1;  // as the replay below sets it
    const razo::GameTree tree = razo::buildGameTree(st);  // the moves are read once, here
    const razo::RecordCheck rules = razo::validateRecord(st, tree);
    QString notices;
    for (const razo::RuleNotice& n : rules.notices)
        notices += u'\t' + QString::number(n.ply) + QStringLiteral("手目: ") + oneLine(n.text);
    if (!rules.positionError.isEmpty() || rules.impossible) {
        const QString why = rules.impossible ? rules.impossible->message : rules.positionError;
        write(path + QStringLiteral("\tNG\t") + oneLine(why) + notices + u'\n');
        return false;
    }
    // Variations are read against the positions they branch from; one that names no
    // legal move there is a notice, as the main line's fouls are.
    for (const QString& v : tree.unreadVariations)
        notices += QStringLiteral("\t変化 ") + oneLine(v) + QStringLiteral(" は指せない手です。");
    const razo::PlayOutcome played = razo::playToEnd(st);
    if (!played.complete()) {
        write(path + QStringLiteral("\tNG\t") + oneLine(played.firstMessage) + notices + u'\n');
        return false;
    }
    QString line = path + QStringLiteral("\tOK\t") + QString::number(st.lasttesu);
    if (load.status == razo::LoadResult::Truncated) line += u'\t' + oneLine(load.message);
    if (st.extras.cutLine > 0) line += u'\t' + razo::cutLineMessage(st.extras.cutLine);
    write(line + notices + u'\n');
    if (position) write(razo::positionText(st));
    return true;
}

// razo-check --perft DEPTH [SFEN]: the number of leaf nodes of the legal move tree,
// from the standard position when no SFEN is given (the SFEN may be one argument or
// its fields as separate ones). A wrong depth or SFEN is a wrong command line.
int perftCommand(const QStringList& args) {
    bool ok = false;
    const int depth = args.isEmpty() ? -1 : args.first().toInt(&ok);
    if (!ok || depth < 0 || depth > 12) {
        std::fprintf(stderr, "usage: razo-check --perft DEPTH [SFEN]   (DEPTH 0..12)\n");
        return 2;
    }
    const QString sfen = args.size() > 1 ? args.mid(1).join(u' ') : razo::kStartSfen;
    const razo::SfenResult r = razo::sfenToPosition(sfen);
    if (!r.position) {
        std::fprintf(stderr, "razo-check: %s\n", r.error.toUtf8().constData());
        return 2;
    }
    razo::Position pos = *r.position;
    std::printf("%llu\n", static_cast<unsigned long long>(razo::perft(pos, depth)));
    return 0;
}

// razo-check --mate PLIES SFEN: the first moves of the side to move that mate within
// PLIES (odd), one per line in USI notation, then "mate N: line" for the shortest mate
// with one line of it, or "no mate" / "unknown" (the search gave up). Exit status 0
// mate, 1 no mate or unknown, 2 usage.
int mateCommand(const QStringList& args) {
    bool ok = false;
    const int plies = args.isEmpty() ? -1 : args.first().toInt(&ok);
    if (!ok || plies < 1 || plies > 61 || args.size() < 2) {
        std::fprintf(stderr, "usage: razo-check --mate PLIES SFEN   (PLIES 1..61)\n");
        return 2;
    }
    const razo::SfenResult r = razo::sfenToPosition(args.mid(1).join(u' '));
    if (!r.position) {
        std::fprintf(stderr, "razo-check: %s\n", r.error.toUtf8().constData());
        return 2;
    }
    razo::MateSearch search;
    bool complete = false;
    const QList<razo::Move> first = search.matingMoves(*r.position, plies, &complete);
    for (const razo::Move& m : first) write(razo::moveToUsi(m) + u'\n');
    const razo::MateResult mate = search.findMate(*r.position, plies);
    if (mate.status != razo::MateResult::Mate || !complete) {
        write(mate.status == razo::MateResult::NoMate && complete ? QStringLiteral("no mate\n")
                                                                  : QStringLiteral("unknown\n"));
        return 1;
    }
    QStringList line;
    for (const razo::Move& m : mate.line) line.append(razo::moveToUsi(m));
    write(QStringLiteral("mate ") + QString::number(mate.length) + QStringLiteral(": ") + line.join(u' ') +
          u'\n');
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"--perft") return perftCommand(args.mid(1));
    if (!args.isEmpty() && args.first() == u"--mate") return mateCommand(args.mid(1));
    bool position = false;
    bool options = true;
    QStringList files;
    for (const QString& a : args) {
        if (options && a == u"--") options = false;
        else if (options && a == u"--position") position = true;
        else if (options && a.startsWith(u'-') && a.size() > 1) {
            std::fprintf(stderr, "razo-check: unknown option %s\n", qPrintable(a));
            return 2;
        } else files.append(a);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: razo-check [--position] FILE...\n");
        return 2;
    }
    bool allOk = true;
    for (const QString& f : files) allOk = check(f, position) && allOk;
    std::fflush(stdout);
    return allOk ? 0 : 1;
}
