// The mate search against a brute force written only for this test (plain minimax over
// the legal moves, checks only for the attacker), on the problems of
// tests/data/mate/problems.txt: every mating first move, the shortest length and a
// line that really mates; then moves that must be refused, budgets that run out and
// the defender's longest defence with its useless interpositions.
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>
#include <algorithm>

#include "core/rules/mate.h"
#include "core/rules/usimove.h"

using namespace razo;

namespace {

Position position(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s: %s", qPrintable(sfen), qPrintable(r.error));
    return *r.position;
}

// ---- The brute force: every check, every reply, remembered by SFEN and plies left.
class Brute {
public:
    // Whether the attacker (to move) mates within plies.
    bool attackerMates(Position& pos, int plies) {
        if (plies < 1) return false;
        const QString key = positionToSfen(pos) + u'#' + QString::number(plies);
        if (const auto it = memo_.constFind(key); it != memo_.constEnd()) return *it;
        bool mate = false;
        MoveList list;
        generateLegal(pos, list);
        for (const Move& m : list) {
            pos.doMove(m);
            mate = pos.inCheck() && defenderMated(pos, plies - 1);
            pos.undoMove(m);
            if (mate) break;
        }
        memo_.insert(key, mate);
        return mate;
    }
    // Whether the defender (to move, in check) is mated within plies.
    bool defenderMated(Position& pos, int plies) {
        MoveList list;
        generateLegal(pos, list);
        if (list.size == 0) return true;
        for (const Move& m : list) {
            pos.doMove(m);
            const bool mated = attackerMates(pos, plies - 1);
            pos.undoMove(m);
            if (!mated) return false;
        }
        return true;
    }
    QStringList matingMoves(Position& pos, int plies) {
        QStringList out;
        MoveList list;
        generateLegal(pos, list);
        for (const Move& m : list) {
            pos.doMove(m);
            if (pos.inCheck() && defenderMated(pos, plies - 1)) out.append(moveToUsi(m));
            pos.undoMove(m);
        }
        return out;
    }

private:
    QHash<QString, bool> memo_;
};

QStringList texts(const QList<Move>& moves) {
    QStringList out;
    for (const Move& m : moves) out.append(moveToUsi(m));
    return out;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

}  // namespace

class TestCoreMate : public QObject {
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void refused_data();
    void refused();
    void noMate_data();
    void noMate();
    void budgetRunsOut();
    void longestDefence_data();
    void longestDefence();
    void uselessIsLongerAsItStands();
    void usiRoundTrip();
    void commandLine_data();
    void commandLine();
};

void TestCoreMate::problems_data() {
    QTest::addColumn<int>("plies");
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QStringList>("expected");
    QFile f(QStringLiteral(RAZO_TESTDATA "/mate/problems.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cells = line.split(u'|');
        QCOMPARE(cells.size(), 4);
        QTest::newRow(qPrintable(cells[0].trimmed())) << cells[1].trimmed().toInt() << cells[2].trimmed()
                                                      << cells[3].trimmed().split(u' ', Qt::SkipEmptyParts);
        ++rows;
    }
    QVERIFY(rows > 0);
}

// The problem's list is the brute force's and the search's, the length is the shortest,
// and the search's line is legal, checks on every attacker move and ends in mate.
void TestCoreMate::problems() {
    QFETCH(int, plies);
    QFETCH(QString, sfen);
    QFETCH(QStringList, expected);
    Position pos = position(sfen);
    Brute brute;
    QCOMPARE(sorted(brute.matingMoves(pos, plies)), sorted(expected));
    QVERIFY(!brute.attackerMates(pos, plies - 2));

    MateSearch search;
    bool complete = false;
    QCOMPARE(sorted(texts(search.matingMoves(pos, plies, &complete))), sorted(expected));
    QVERIFY(complete);
    const MateResult r = search.findMate(pos, plies + 2);
    QCOMPARE(r.status, MateResult::Mate);
    QCOMPARE(r.length, plies);
    QVERIFY(r.line.size() % 2 == 1 && r.line.size() <= plies);
    QVERIFY(expected.contains(moveToUsi(r.line.first())));
    Position p = pos;
    for (int i = 0; i < r.line.size(); ++i) {
        QVERIFY2(isLegal(p, r.line[i]), qPrintable(moveToUsi(r.line[i])));
        p.doMove(r.line[i]);
        if (i % 2 == 0) QVERIFY(p.inCheck());
    }
    MoveList left;
    generateLegal(p, left);
    QCOMPARE(left.size, 0);
}

// Moves that do not mate within the plies, and moves the rules forbid outright (a
// pawn drop that would mate).
void TestCoreMate::refused_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<int>("plies");
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("legal");
    const QString trap = QStringLiteral("7nk/9/7G1/9/9/9/9/9/9 b GP 1");
    QTest::newRow("pawn drop that would mate") << trap << 1 << "P*1b" << false;
    QTest::newRow("gold up without support") << trap << 1 << "2c2b" << true;
    QTest::newRow("gold drop, king escapes")
        << QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1") << 1 << "G*4b" << true;
    QTest::newRow("drop on the side, not the head")
        << QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1") << 3 << "G*6a" << true;
    QTest::newRow("rook drop too far")
        << QStringLiteral("9/4R4/3N4k/7l1/5P2g/9/9/9/9 b RSs 1") << 3 << "R*1a" << true;
    QTest::newRow("bishop check, mate needs more")
        << QStringLiteral("7k1/9/5sB2/6B2/9/3L5/9/9/9 b Ls 1") << 9 << "3d2c" << true;
    QTest::newRow("one ply short") << QStringLiteral("6g2/7k1/9/8B/9/9/9/9/9 b NR 1") << 9 << "R*2c" << true;
    QTest::newRow("not a check") << QStringLiteral("8k/9/7G1/9/9/9/9/9/9 b G 1") << 3 << "G*5e" << true;
}

void TestCoreMate::refused() {
    QFETCH(QString, sfen);
    QFETCH(int, plies);
    QFETCH(QString, move);
    QFETCH(bool, legal);
    Position pos = position(sfen);
    MateSearch search;
    QVERIFY(!texts(search.matingMoves(pos, plies)).contains(move));
    QCOMPARE(Brute().matingMoves(pos, plies).contains(move), false);
    const std::optional<Move> m = usiToMove(pos, move);
    QCOMPARE(m.has_value(), legal);
    if (!m) return;
    pos.doMove(*m);
    if (pos.inCheck()) QCOMPARE(search.mates(pos, plies - 1), std::optional<bool>(false));
}

void TestCoreMate::noMate_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<int>("plies");
    QTest::newRow("gold alone") << QStringLiteral("7pk/6G1p/9/9/9/9/9/9/R8 b - 1") << 3;
    QTest::newRow("only the pawn would mate") << QStringLiteral("7nk/9/7G1/9/9/9/9/9/9 b P 1") << 1;
    QTest::newRow("a mate of 11 asked in 9") << QStringLiteral("6g2/7k1/9/8B/9/9/9/9/9 b NR 1") << 9;
    QTest::newRow("no king to mate") << QStringLiteral("9/9/9/9/9/9/9/9/8K b R 1") << 3;
}

void TestCoreMate::noMate() {
    QFETCH(QString, sfen);
    QFETCH(int, plies);
    Position pos = position(sfen);
    QVERIFY(!Brute().attackerMates(pos, plies));
    MateSearch search;
    const MateResult r = search.findMate(pos, plies);
    QCOMPARE(r.status, MateResult::NoMate);
    QVERIFY(r.line.isEmpty());
    QVERIFY(search.matingMoves(pos, plies).isEmpty());
}

// A search that runs out says so; it never calls the position mated or free.
void TestCoreMate::budgetRunsOut() {
    const Position pos = position(QStringLiteral("3plkg2/9/3S3p1/8R/8L/9/9/9/9 b NR 1"));
    MateSearch search(50);
    QCOMPARE(search.findMate(pos, 11).status, MateResult::Unknown);
    QVERIFY(search.exhausted());
    bool complete = true;
    search.matingMoves(pos, 11, &complete);
    QVERIFY(!complete);
    QCOMPARE(search.mates(pos, 11), std::nullopt);
}

// The defender's reply: after an attacker's move, with the plies left.
void TestCoreMate::longestDefence_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<int>("plies");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("useless");
    // Every drop between the dragon and the king is taken with mate: all useless, the
    // first in the generator's order is played.
    QTest::newRow("only useless drops") << QStringLiteral("8k/7pp/9/9/R8/9/9/9/9 b p 1") << "9e9a+" << 2
                                        << int(Defence::Lasts) << "P*8a" << 2 << true;
    // The gold's step to 2b lasts longer as it stands, but the rook takes it and
    // mates as soon as after the king's own best move: the king's move is played.
    QTest::newRow("real defence before a useless one")
        << QStringLiteral("7k1/8g/5L3/9/5R3/4B4/9/9/9 b BG 1") << "4e2e" << 6 << int(Defence::Lasts) << "2a3b"
        << 4 << false;
    QTest::newRow("mate at once") << QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1") << "G*5b" << 0
                                  << int(Defence::Mated) << "" << 0 << false;
    QTest::newRow("king walks away") << QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1") << "G*4b" << 2
                                     << int(Defence::Escapes) << "" << 0 << false;
}

void TestCoreMate::longestDefence() {
    QFETCH(QString, sfen);
    QFETCH(QString, attack);
    QFETCH(int, plies);
    QFETCH(int, status);
    QFETCH(QString, reply);
    QFETCH(int, length);
    QFETCH(bool, useless);
    Position pos = position(sfen);
    const std::optional<Move> m = usiToMove(pos, attack);
    QVERIFY(m);
    pos.doMove(*m);
    MateSearch search;
    const Defence d = search.longestDefence(pos, plies);
    QCOMPARE(int(d.status), status);
    if (d.status == Defence::Mated) return;
    if (d.status == Defence::Escapes) {  // any reply the brute force cannot mate after
        pos.doMove(d.move);
        QVERIFY(!Brute().attackerMates(pos, plies - 1));
        return;
    }
    QCOMPARE(moveToUsi(d.move), reply);
    QCOMPARE(d.length, length);
    QCOMPARE(d.useless, useless);
}

// The row above means something only if the interposition really lasts longer.
void TestCoreMate::uselessIsLongerAsItStands() {
    Position pos = position(QStringLiteral("7k1/8g/5L3/9/5R3/4B4/9/9/9 b BG 1"));
    pos.doMove(*usiToMove(pos, QStringLiteral("4e2e")));
    pos.doMove(*usiToMove(pos, QStringLiteral("1b2b")));
    Brute brute;
    QVERIFY(!brute.attackerMates(pos, 3));
    QVERIFY(brute.attackerMates(pos, 5));
}

void TestCoreMate::usiRoundTrip() {
    const Position pos = position(QStringLiteral("9/3P5/5Rs1k/9/8l/8L/9/9/9 b PR 1"));
    for (const char* text : {"4c3c+", "4c3c", "R*5e", "P*2d"}) {
        const std::optional<Move> m = usiToMove(pos, QString::fromLatin1(text));
        QVERIFY2(m, text);
        QCOMPARE(moveToUsi(*m), QString::fromLatin1(text));
    }
    for (const char* text :
         {"P*2a", "P*6d", "4c3d+", "B*5e", "x"})  // last rank, 二歩, no promotion, not held
        QVERIFY2(!usiToMove(pos, QString::fromLatin1(text)), text);
}

void TestCoreMate::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    const QString pair = QStringLiteral("9/3P5/5Rs1k/9/8l/8L/9/9/9 b PR 1");
    QTest::newRow("both promotions mate")
        << QStringList{"--mate", "5", pair} << 0 << "4c3c+\n4c3c\nmate 5: 4c3c+ 1c1b 1f1e 1b2a L*2b\n";
    QTest::newRow("sfen as fields") << (QStringList{"--mate", "5"} + pair.split(u' ')) << 0
                                    << "4c3c+\n4c3c\nmate 5: 4c3c+ 1c1b 1f1e 1b2a L*2b\n";
    QTest::newRow("too short") << QStringList{"--mate", "3", pair} << 1 << "no mate\n";
    QTest::newRow("no plies") << QStringList{"--mate"} << 2 << "";
    QTest::newRow("no sfen") << QStringList{"--mate", "3"} << 2 << "";
    QTest::newRow("bad sfen") << QStringList{"--mate", "3", "9/9 b - 1"} << 2 << "";
}

void TestCoreMate::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QProcess p;
    p.start(QStringLiteral(RAZO_BINARY_DIR "/razo-check"), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), status);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    QCOMPARE(p.readAllStandardError().isEmpty(), status != 2);
}

QTEST_GUILESS_MAIN(TestCoreMate)
#include "test_core_mate.moc"
