// Judging tsume moves by the conventions (core/rules/tsumejudge.h) against a brute force
// written only for this test: plain minimax over every check and every reply, each
// length tried in turn from one ply up. On the problems of
// tests/data/mate/tsume.txt: every mating first move, the length, and a line played
// with the judge's own replies that really ends in mate; then moves that must be
// refused, which interpositions are useless, and the choice among equal defences.
#include <QFile>
#include <QHash>
#include <QTest>

#include "core/rules/mate.h"
#include "core/tsume.h"
#include "core/rules/tsumejudge.h"
#include "core/rules/usimove.h"

using namespace razo;

namespace {

constexpr int kNone = 1 << 20;

Position position(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s: %s", qPrintable(sfen), qPrintable(r.error));
    return *r.position;
}

std::vector<Move> legal(const Position& pos) {
    MoveList list;
    generateLegal(pos, list);
    return {list.begin(), list.end()};
}

// ---- The brute force: exact lengths, remembered per role and plies (no bounds
// shared between plies), the shortest mate found by trying every length in turn.
class Brute {
public:
    // The attacker (to move): the shortest mate within limit, kNone for none.
    int attack(Position& pos, int limit) {
        Known& k = memo_[positionHash(pos) * 2];
        if (k.exact >= 0) return k.exact <= limit ? k.exact : kNone;
        for (int len = k.noneWithin + 2; len <= limit; len += 2) {
            for (const Move& m : legal(pos)) {
                pos.doMove(m);
                const bool mates = pos.inCheck() && defend(pos, len - 1) <= len - 1;
                pos.undoMove(m);
                if (mates) return memo_[positionHash(pos) * 2].exact = len;
            }
            memo_[positionHash(pos) * 2].noneWithin = len;
        }
        return kNone;
    }
    // The defender (to move, in check): the longest defence, useless ones left out.
    int defend(Position& pos, int limit) {
        const uint64_t key = positionHash(pos) * 2 + 1;
        if (const Known k = memo_.value(key); k.exact >= 0 || k.noneWithin >= limit)
            return k.exact >= 0 && k.exact <= limit ? k.exact : kNone;
        const std::vector<Move> replies = legal(pos);
        const int king = *pos.kingSquare(pos.sideToMove());
        // Ring by ring out from the king: the replies that interpose nothing, then the
        // interpositions one square away, two squares away …, each ring measured against
        // the longest defence of the rings inside it.
        int longest = 0;
        for (int ring = 0; ring < 9 && longest < kNone; ++ring) {
            const int base = longest;
            for (const Move& r : replies)
                if (longest < kNone && distance(pos, r, king) == ring && (ring == 0 || !useless(pos, r, base)))
                    longest = std::max(longest, lengthAfter(pos, r, limit));
        }
        if (longest < kNone) memo_[key].exact = longest;
        else memo_[key].noneWithin = std::max(memo_[key].noneWithin, limit);
        return longest;
    }
    // The fewest pieces the attacker holds at the end, over every line of the exact
    // length len from here (attacker to move), the defender's replies those that count.
    int fewestAtEnd(Position& pos, int len) {
        int best = kNone;
        for (const Move& m : legal(pos)) {
            pos.doMove(m);
            if (pos.inCheck() && defend(pos, len - 1) == len - 1) best = std::min(best, fewestAfterCheck(pos, len - 1));
            pos.undoMove(m);
        }
        return best;
    }
    int fewestAfterCheck(Position& pos, int len) {
        const Color attacker = opponent(pos.sideToMove());
        if (len == 0) {
            int n = 0;
            for (int t = Pawn; t <= Gold; ++t) n += pos.hand(attacker, PieceType(t));
            return n;
        }
        const int king = *pos.kingSquare(pos.sideToMove());
        int best = kNone;
        for (const Move& r : legal(pos)) {
            if (lengthAfter(pos, r, len) != len) continue;
            if (distance(pos, r, king) > 0 && isUseless(pos, r, len)) continue;
            pos.doMove(r);
            best = std::min(best, fewestAtEnd(pos, len - 1));
            pos.undoMove(r);
        }
        return best;
    }
    bool isUseless(Position& pos, const Move& reply, int plies) {
        const int king = *pos.kingSquare(pos.sideToMove());
        int base = 0;
        for (const Move& r : legal(pos))
            if (distance(pos, r, king) < distance(pos, reply, king)) base = std::max(base, lengthAfter(pos, r, plies));
        return distance(pos, reply, king) > 0 && useless(pos, reply, std::min(base, plies));
    }
    QStringList solutions(Position& pos, int plies) {
        QStringList out;
        for (const Move& m : legal(pos)) {
            pos.doMove(m);
            if (pos.inCheck() && defend(pos, plies - 1) < kNone) out.append(moveToUsi(m));
            pos.undoMove(m);
        }
        out.sort();
        return out;
    }

private:
    int lengthAfter(Position& pos, const Move& r, int limit) {
        pos.doMove(r);
        const int a = attack(pos, limit - 1);
        pos.undoMove(r);
        return a == kNone ? kNone : 1 + a;
    }
    // 0 for the king moving or a capture of a piece that gives check, otherwise (an
    // interposition) how far from the king it stands.
    static int distance(const Position& pos, const Move& r, int king) {
        if (r.from == king || reaches(pos, r.to, king)) return 0;
        return std::max(std::abs(fileOf(r.to) - fileOf(king)), std::abs(rankOf(r.to) - rankOf(king)));
    }
    bool useless(Position& pos, const Move& r, int base) {
        pos.doMove(r);
        const PieceType kind = unpromoted(typeOf(pos.at(r.to)));
        bool found = false;
        for (const Move& c : legal(pos)) {
            if (c.to != r.to || found) continue;
            pos.doMove(c);
            if (pos.inCheck()) {
                const Color attacker = opponent(pos.sideToMove());
                Position without = pos;
                without.setHand(attacker, kind, pos.hand(attacker, kind) - 1);
                found = defend(without, base) <= base;
            }
            pos.undoMove(c);
        }
        pos.undoMove(r);
        return found;
    }
    struct Known {
        int exact = -1;       // the exact length, once known
        int noneWithin = -1;  // no mate within this many plies
    };
    QHash<uint64_t, Known> memo_;
};

QStringList texts(const QList<Move>& moves) {
    QStringList out;
    for (const Move& m : moves) out.append(moveToUsi(m));
    out.sort();
    return out;
}

Move usi(const Position& pos, const char* text) {
    const std::optional<Move> m = usiToMove(pos, QString::fromLatin1(text));
    if (!m) qFatal("bad test move %s", text);
    return *m;
}

}  // namespace

class TestCoreTsumeJudge : public QObject {
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void refused_data();
    void refused();
    void useless_data();
    void useless();
    void fewestPiecesLeft();
    void escapeAndMate();
    void budgetRunsOut();
};

void TestCoreTsumeJudge::problems_data() {
    QTest::addColumn<int>("plies");
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QStringList>("expected");
    QFile f(QStringLiteral(RAZO_TESTDATA "/mate/tsume.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cells = line.split(u'|');
        QCOMPARE(cells.size(), 4);
        QStringList expected = cells[3].trimmed().split(u' ', Qt::SkipEmptyParts);
        expected.sort();
        QTest::newRow(qPrintable(cells[0].trimmed())) << cells[1].trimmed().toInt() << cells[2].trimmed() << expected;
    }
}

// The brute force and the judge agree on the length and every mating first move, and
// the line the judge's replies give mates in exactly that many plies.
void TestCoreTsumeJudge::problems() {
    QFETCH(int, plies);
    QFETCH(QString, sfen);
    QFETCH(QStringList, expected);
    Position pos = position(sfen);
    Brute brute;
    QCOMPARE(brute.attack(pos, plies), plies);
    QCOMPARE(brute.solutions(pos, plies), expected);

    TsumeJudge judge;
    QCOMPARE(judge.length(pos), std::optional<int>(plies));
    const std::optional<QList<Move>> found = judge.solutions(pos, plies);
    QVERIFY(found);
    QCOMPARE(texts(*found), expected);
    QCOMPARE(tsumeLength(pos), plies);
    // The plain mate search counts every reply, so it finds nothing shorter.
    QCOMPARE(MateSearch().findMate(pos, plies - 2).status, MateResult::NoMate);

    // Play it out: the first solution each time, the judge's defence each time.
    Position p = pos;
    int left = plies;
    QStringList line;
    for (;;) {
        const QList<Move> now = solutions(p, left);
        QVERIFY2(!now.isEmpty(), qPrintable(line.join(u' ')));
        QVERIFY(matesWithin(p, now.first(), left));
        p.doMove(now.first());
        line.append(moveToUsi(now.first()));
        const std::optional<Move> reply = defenceAfter(p, left - 1);
        if (!reply) break;
        QVERIFY(isLegal(p, *reply));
        p.doMove(*reply);
        line.append(moveToUsi(*reply));
        left -= 2;
    }
    QCOMPARE(line.size(), plies);
    QCOMPARE(judge.defence(p, 0).status, TsumeReply::Mated);
}

// Checks that do not mate within the plies, and moves that are no check or not legal.
void TestCoreTsumeJudge::refused_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<int>("plies");
    QTest::addColumn<QString>("move");
    const QString trap = QStringLiteral("7nk/9/7G1/9/9/9/9/9/9 b GP 1");
    QTest::newRow("gold up without support") << trap << 1 << "2c2b";
    QTest::newRow("gold behind, king slips out") << trap << 3 << "G*3a";
    QTest::newRow("drop from afar, king runs")
        << QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1") << 3 << "G*6a";
    QTest::newRow("not a check") << QStringLiteral("8k/9/7G1/9/9/9/9/9/9 b G 1") << 3 << "G*5e";
    QTest::newRow("a mate of 11 in 9") << QStringLiteral("6g2/7k1/9/8B/9/9/9/9/9 b NR 1") << 9 << "R*2c";
    QTest::newRow("rook on the far side, taken")
        << QStringLiteral("7k1/9/9/9/9/9/9/9/9 b R 1") << 3 << "R*2i";
}

void TestCoreTsumeJudge::refused() {
    QFETCH(QString, sfen);
    QFETCH(int, plies);
    QFETCH(QString, move);
    Position pos = position(sfen);
    QVERIFY(!Brute().solutions(pos, plies).contains(move));
    const std::optional<Move> m = usiToMove(pos, move);
    QVERIFY(m);
    QVERIFY(!matesWithin(pos, *m, plies));
    QCOMPARE(TsumeJudge().matesWithin(pos, *m, plies), std::optional<bool>(false));
    QVERIFY(!texts(solutions(pos, plies)).contains(move));
}

// Which replies to a check are useless interpositions.
void TestCoreTsumeJudge::useless_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("useless");
    const QString dragon = QStringLiteral("8k/7pp/9/9/R8/9/9/9/9 b p 1");
    QTest::newRow("pawn dropped far off, taken with mate") << dragon << "9e9a+" << "P*5a" << true;
    // One pawn to interpose: next to the king it is a defence (the king takes the
    // dragon back), farther off the dragon takes it and the king is mated.
    const QString gold = QStringLiteral("8k/8p/7G1/9/R8/9/9/9/9 b p 1");
    QTest::newRow("next to the king, taken back") << gold << "9e9a+" << "P*2a" << false;
    QTest::newRow("farther off, nothing left to drop") << gold << "9e9a+" << "P*4a" << true;
    QTest::newRow("a capture of the checker") << QStringLiteral("8k/1s6p/7G1/9/R8/9/9/9/9 b p 1") << "9e9a+"
                                              << "8b9a" << false;
    // Two pawns and a gold guarding 2a: the near drop is taken with mate, and a far one
    // is taken and leaves the near one to come, as it could have at once.
    const QString guarded = QStringLiteral("8k/6G1p/9/9/R8/9/9/9/9 b 2p 1");
    QTest::newRow("far off, the near one still to come") << guarded << "9e9a+" << "P*5a" << true;
    QTest::newRow("next to the king, guarded") << guarded << "9e9a+" << "P*2a" << true;
}

void TestCoreTsumeJudge::useless() {
    QFETCH(QString, sfen);
    QFETCH(QString, attack);
    QFETCH(QString, reply);
    QFETCH(bool, useless);
    Position pos = position(sfen);
    pos.doMove(usi(pos, qPrintable(attack)));
    const std::optional<Move> r = usiToMove(pos, reply);
    QVERIFY(r);
    QCOMPARE(TsumeJudge().isUseless(pos, *r, 6), std::optional<bool>(useless));
    QCOMPARE(Brute().isUseless(pos, *r, 6), useless);
}

// Two king moves last equally long; after the second in the generator's order the
// attacker ends with fewer pieces in hand, so that is the defence.
void TestCoreTsumeJudge::fewestPiecesLeft() {
    Position pos = position(QStringLiteral("7k1/7gB/5L3/9/7R1/4B4/9/9/9 w G 4"));
    Brute brute;
    int fewest[2] = {0, 0};
    const char* replies[2] = {"2a1a", "2a3b"};
    for (int i = 0; i < 2; ++i) {
        const Move r = usi(pos, replies[i]);
        pos.doMove(r);
        QCOMPARE(brute.attack(pos, 5), 3);
        fewest[i] = brute.fewestAtEnd(pos, 3);
        pos.undoMove(r);
    }
    QVERIFY(fewest[1] < fewest[0]);
    const TsumeReply d = TsumeJudge().defence(pos, 4);
    QCOMPARE(d.status, TsumeReply::Lasts);
    QCOMPARE(d.length, 4);
    QCOMPARE(moveToUsi(d.move), QStringLiteral("2a3b"));
    QCOMPARE(brute.defend(pos, 4), 4);
    QCOMPARE(moveToUsi(*defenceAfter(pos, 4)), QStringLiteral("2a3b"));
}

// A check that does not mate gets an escaping reply; a mate gets none.
void TestCoreTsumeJudge::escapeAndMate() {
    Position pos = position(QStringLiteral("4k4/9/4P4/9/9/9/9/9/9 b G 1"));
    Position side = pos;
    side.doMove(usi(side, "G*4b"));
    const std::optional<Move> escape = defenceAfter(side, 2);
    QVERIFY(escape);
    side.doMove(*escape);
    QCOMPARE(Brute().attack(side, 1), kNone);
    Position head = pos;
    head.doMove(usi(head, "G*5b"));
    QCOMPARE(defenceAfter(head, 0), std::nullopt);
    QCOMPARE(TsumeJudge().defence(head, 0).status, TsumeReply::Mated);
}

// A judge out of budget says it does not know; the free functions then refuse the
// move and still give the defender a legal reply.
void TestCoreTsumeJudge::budgetRunsOut() {
    const Position pos = position(QStringLiteral("3plkg2/9/3S3p1/8R/8L/9/9/9/9 b NR 1"));
    TsumeJudge judge(20);
    QCOMPARE(judge.length(pos, 11), std::nullopt);
    QVERIFY(judge.exhausted());
    QCOMPARE(judge.solutions(pos, 11), std::nullopt);
    Position after = pos;
    after.doMove(usi(after, "1d4d"));
    QCOMPARE(judge.defence(after, 10).status, TsumeReply::Unknown);
}

QTEST_GUILESS_MAIN(TestCoreTsumeJudge)
#include "test_core_tsumejudge.moc"
