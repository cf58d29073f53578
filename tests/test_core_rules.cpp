// The rules engine: legal move counts (perft) on the start position and on positions
// full of drops and promotions, the generator against a slow reference written only
// for this test, the drop and promotion rules one by one, make/unmake and SFEN.
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <vector>

#include "core/gamepos.h"
#include "core/rules/position.h"

using namespace razo;

namespace {

// ---- The reference: every piece's moves as plain offsets, legality by asking whether
// the other side could then take the king. Slow and obvious on purpose.
namespace ref {

// One step of a piece's move as a change of file and rank, written for Black, where forward lowers
// the rank (farRank gives Black's rank 1 as its last rank). targets turns dr around for White, and
// slide repeats the step until the piece is blocked or leaves the board.
struct Vec {
    int df, dr;
    bool slide;
};

// Lists each type's steps for Black. For example, Knight {-1, -2} is two ranks forward and one
// file to the side.
std::vector<Vec> vectors(PieceType t) {
    // Gold's six steps (forward, both forward diagonals, both sides, straight back) are shared by
    // Gold and the four promoted minor pieces below.
    const std::vector<Vec> gold = {{0, -1, false}, {-1, -1, false}, {1, -1, false},
                                   {-1, 0, false}, {1, 0, false},   {0, 1, false}};
    switch (t) {
    case Pawn: return {{0, -1, false}};
    case Lance: return {{0, -1, true}};
    case Knight: return {{-1, -2, false}, {1, -2, false}};
    case Silver: return {{0, -1, false}, {-1, -1, false}, {1, -1, false}, {-1, 1, false}, {1, 1, false}};
    case Gold:
    case ProPawn:
    case ProLance:
    case ProKnight:
    case ProSilver: return gold;
    case King:
        return {{0, -1, false}, {-1, -1, false}, {1, -1, false}, {-1, 0, false},
                {1, 0, false},  {0, 1, false},   {-1, 1, false}, {1, 1, false}};
    case Bishop: return {{-1, -1, true}, {1, -1, true}, {-1, 1, true}, {1, 1, true}};
    case Rook: return {{0, -1, true}, {0, 1, true}, {-1, 0, true}, {1, 0, true}};
    // Horse slides on the four diagonals and steps one square orthogonally; Dragon below is the
    // same with the two kinds swapped.
    case Horse:
        return {{-1, -1, true}, {1, -1, true}, {-1, 1, true},  {1, 1, true},
                {0, -1, false}, {0, 1, false}, {-1, 0, false}, {1, 0, false}};
    case Dragon:
        return {{0, -1, true},   {0, 1, true},   {-1, 0, true},  {1, 0, true},
                {-1, -1, false}, {1, -1, false}, {-1, 1, false}, {1, 1, false}};
    // Any other type, NoType included, gets no steps, so targets returns nothing for it.
    default: return {};
    }
}

// Rank counted from the mover's far side (1 = the last rank).
int farRank(Color c, int rank) { return c == Black ? rank : 10 - rank; }
// True where a piece of type t could never move again: a pawn or lance on its last rank, or a
// knight on its last two. For example, a White knight on rank 8 has farRank 10 - 8 = 2, so it is
// dead. The same test bars non-promoting moves and drops onto those ranks.
bool dead(Color c, PieceType t, int rank) {
    const int far = farRank(c, rank);
    return ((t == Pawn || t == Lance) && far == 1) || (t == Knight && far <= 2);
}

// Squares the piece on (f, r) moves to.
std::vector<int> targets(const Position& pos, int f, int r) {
    std::vector<int> out;
    const Piece p = pos.at(makeSquare(f, r));
    const Color c = colorOf(p);
    for (Vec v : vectors(typeOf(p))) {
        // White moves the other way along ranks, so only the rank step is negated; file steps are
        // symmetric in every table above.
        const int dr = c == Black ? v.dr : -v.dr;
        // Eight steps are enough for a slide because the board is nine squares wide. A non-sliding
        // step runs once.
        for (int k = 1; k <= (v.slide ? 8 : 1); ++k) {
            const int nf = f + v.df * k, nr = r + dr * k;
            if (nf < 1 || nf > 9 || nr < 1 || nr > 9) break;
            const Piece q = pos.at(makeSquare(nf, nr));
            // A square holding a piece of the mover's colour ends the line and is not a target.
            if (q != kEmpty && colorOf(q) == c) break;
            out.push_back(makeSquare(nf, nr));
            // An enemy piece is a target, but nothing beyond it is.
            if (q != kEmpty) break;
        }
    }
    return out;
}

// Whether side `by` could capture the other side's king if it were to move now.
bool canTakeKing(const Position& pos, Color by) {
    // Uses plain targets with no legality check of its own. Whether a king sits on a reachable
    // square is all that check detection needs.
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const Piece p = pos.at(makeSquare(f, r));
            if (p == kEmpty || colorOf(p) != by) continue;
            for (int to : targets(pos, f, r))
                if (pos.at(to) == makePiece(opponent(by), King)) return true;
        }
    return false;
}

std::vector<Move> pseudo(const Position& pos) {
    std::vector<Move> out;
    const Color us = pos.sideToMove();
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const int from = makeSquare(f, r);
            const Piece p = pos.at(from);
            if (p == kEmpty || colorOf(p) != us) continue;
            for (int to : targets(pos, f, r)) {
                Move m;
                m.from = uint8_t(from);
                m.to = uint8_t(to);
                m.piece = p;
                m.captured = pos.at(to);
                // Promotion is offered when either the start or the end rank is within the mover's
                // last three ranks. For example, a Black silver going from rank 3 to rank 4 has
                // farRank 3 at the start, so it may promote.
                const bool zone = farRank(us, r) <= 3 || farRank(us, rankOf(to)) <= 3;
                // The promoting move is emitted first. The plain move follows only if the piece
                // would not be dead, so a pawn reaching its last rank yields just the promotion.
                if (canPromote(typeOf(p)) && zone) {
                    m.promote = true;
                    out.push_back(m);
                    m.promote = false;
                }
                if (!dead(us, typeOf(p), rankOf(to))) out.push_back(m);
            }
        }
    // Every type from Pawn to Gold in enum order is tried as a hand piece; types with a count of
    // zero are skipped.
    for (int k = Pawn; k <= Gold; ++k) {
        if (pos.hand(us, PieceType(k)) == 0) continue;
        for (int f = 1; f <= 9; ++f) {
            // Only an unpromoted pawn of the mover's colour counts on the file, because the test
            // is exact equality with makePiece(us, Pawn). A promoted pawn therefore does not block
            // a pawn drop.
            bool pawnOnFile = false;
            for (int r = 1; r <= 9; ++r)
                pawnOnFile = pawnOnFile || pos.at(makeSquare(f, r)) == makePiece(us, Pawn);
            if (k == Pawn && pawnOnFile) continue;
            for (int r = 1; r <= 9; ++r) {
                // Drops go only onto empty squares, and never onto ranks where dead says the piece
                // could not move.
                if (pos.at(makeSquare(f, r)) != kEmpty || dead(us, PieceType(k), r)) continue;
                Move m;
                m.to = uint8_t(makeSquare(f, r));
                m.drop = PieceType(k);
                m.piece = makePiece(us, PieceType(k));
                out.push_back(m);
            }
        }
    }
    return out;
}

// Takes the position by value, so the doMove/undoMove pairs below work on a private copy and the
// caller's position is untouched.
std::vector<Move> legal(Position pos) {
    std::vector<Move> out;
    const Color us = pos.sideToMove();
    for (const Move& m : pseudo(pos)) {
        pos.doMove(m);
        // A move is illegal if, after it, the opponent could take the mover's king.
        bool ok = !canTakeKing(pos, opponent(us));
        // Pawn-drop mate: a pawn drop that attacks the enemy king is refused when the recursive
        // legal(pos) finds no reply for the opponent. The recursion runs only for pawn drops that
        // give check.
        if (ok && m.isDrop() && m.drop == Pawn && canTakeKing(pos, us) && legal(pos).empty()) ok = false;
        pos.undoMove(m);
        if (ok) out.push_back(m);
    }
    return out;
}

// Counts the leaves of the legal move tree. Depth 0 counts the position itself as 1, so depth 1
// equals the number of legal moves. Each move is undone before the next, leaving pos as it came
// in.
uint64_t perft(Position& pos, int depth) {
    if (depth == 0) return 1;
    uint64_t n = 0;
    for (const Move& m : legal(pos)) {
        pos.doMove(m);
        n += ref::perft(pos, depth - 1);
        pos.undoMove(m);
    }
    return n;
}

}  // namespace ref

// Turns moves into text and sorts them, so two generators can be compared regardless of their
// order. Duplicates are kept, so a move listed twice still shows as a difference.
QStringList sortedStrings(const std::vector<Move>& moves) {
    QStringList out;
    for (const Move& m : moves) out << moveToString(m);
    out.sort();
    return out;
}

// Copies the engine's MoveList into a vector, so engine moves and reference moves have the same
// shape for sortedStrings and for random choice.
std::vector<Move> engineMoves(const Position& pos) {
    MoveList list;
    generateLegal(pos, list);
    return std::vector<Move>(list.begin(), list.end());
}

// A fixture SFEN that does not parse stops the whole run with qFatal, printing the text and the
// parser's error.
Position fromSfen(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s: %s", qPrintable(sfen), qPrintable(r.error));
    return *r.position;
}

// White to move, with pieces in both hands. It is used for published perft counts, in the
// reference walks and on the command line.
const QString kMatsuri =
    QStringLiteral("l6nl/5+P1gk/2np1S3/p1p4Pp/3P2Sp1/1PPb2P1P/P5GS1/R8/LN4bKL w RGgsn5p 1");

// Positions with many drops, promotions, checks and pins, for the reference walks.
QStringList walkStarts() {
    // The order matters: data rows pick entries by index ([2] to [6]). The last entry is the same
    // position as mateNet in dropAndPromotionRules_data.
    return {kStartSfen,
            kMatsuri,
            QStringLiteral("k+n7/sg7/9/9/9/9/+r5K1g/7L1/2LN1R1+Bb b RBGSNLP 1"),
            QStringLiteral("l7l/3s5/prnp2kp1/2p1Gppnp/1P7/PnPP1P3/3BP2PP/1S1G5/LN1K1G1+rL b SBG3ps 91"),
            QStringLiteral("8l/1l+R2P3/p2pBG1pp/kps1p4/Nn1P2G2/P1P1P2PP/1PS6/1KSG3+r1/LN2+p3L w Sbgn3p 124"),
            QStringLiteral("9/9/9/3k5/9/5K3/9/9/9 b RB2G2S2N2L9Prb2g2s2n2l9p 1"),
            QStringLiteral("8k/9/6NG1/9/9/9/9/9/K8 b P 1")};
}

// False both when the text does not parse in this position and when the parsed move is not legal,
// so a bad spelling reads the same as an illegal move.
bool hasMove(const Position& pos, const QString& s) {
    const MoveParse p = moveFromString(pos, s);
    return p.move && isLegal(pos, *p.move);
}

}  // namespace

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void perftPublished_data();
    void perftPublished();
    void perftAgainstReference_data();
    void perftAgainstReference();
    void randomWalksAgainstReference();
    void movesToOneSquare();
    void dropAndPromotionRules_data();
    void dropAndPromotionRules();
    void makeUnmakeRestores();
    void badValuesChangeNothing();
    void sfenRoundTrip_data();
    void sfenRoundTrip();
    void badSfen_data();
    void badSfen();
    void perftCommandLine_data();
    void perftCommandLine();
};

// Figures published in two independent open-source engines' test tables.
void RulesTest::perftPublished_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    // Depth counts plies, and nodes counts the leaves perft reaches at that depth.
    QTest::addColumn<int>("depth");
    QTest::addColumn<qulonglong>("nodes");
    // At depth 1 the count is just the number of legal moves: 30 from the start.
    QTest::newRow("start d1") << kStartSfen << 1 << 30ull;
    QTest::newRow("start d2") << kStartSfen << 2 << 900ull;
    QTest::newRow("start d3") << kStartSfen << 3 << 25470ull;
    QTest::newRow("start d4") << kStartSfen << 4 << 719731ull;
    QTest::newRow("matsuri d1") << kMatsuri << 1 << 207ull;
    QTest::newRow("matsuri d2") << kMatsuri << 2 << 28684ull;
    QTest::newRow("matsuri d3") << kMatsuri << 3 << 4809015ull;
    // Published once; confirmed at depth 2 by the reference below.
    QTest::newRow("drops d3") << walkStarts()[2] << 3 << 414441ull;
    QTest::newRow("midgame d3") << walkStarts()[3] << 3 << 2067680ull;
    QTest::newRow("endgame d3") << walkStarts()[4] << 3 << 2552846ull;
    QTest::newRow("bare kings d2") << walkStarts()[5] << 2 << 248257ull;
    // clang-format on
}

void RulesTest::perftPublished() {
    QFETCH(QString, sfen);
    QFETCH(int, depth);
    QFETCH(qulonglong, nodes);
    Position pos = fromSfen(sfen);
    const QString before = positionToSfen(pos);
    // The engine's count is cast to qulonglong to match the column type.
    QCOMPARE(qulonglong(perft(pos, depth)), nodes);
    // Comparing the SFEN before and after catches any doMove/undoMove pair that did not restore
    // the position.
    QCOMPARE(positionToSfen(pos), before);  // every move taken back
}

void RulesTest::perftAgainstReference_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<int>("depth");
    const QStringList starts = walkStarts();
    QTest::newRow("start") << starts[0] << 3;
    QTest::newRow("matsuri") << starts[1] << 2;
    QTest::newRow("drops") << starts[2] << 2;
    QTest::newRow("midgame") << starts[3] << 2;
    QTest::newRow("endgame") << starts[4] << 2;
    QTest::newRow("bare kings") << starts[5] << 1;
    QTest::newRow("pawn-drop mate") << starts[6] << 3;
    // clang-format on
}

// Each side gets its own copy, so a fault in one walk cannot skew the other's count. The depths in
// the data are kept low because the reference regenerates and retests everything at every node.
void RulesTest::perftAgainstReference() {
    QFETCH(QString, sfen);
    QFETCH(int, depth);
    Position a = fromSfen(sfen);
    Position b = a;
    QCOMPARE(perft(a, depth), ref::perft(b, depth));
}

// Random games from each start; at every node the two generators give the same set.
void RulesTest::randomWalksAgainstReference() {
    // A fixed seed makes every walk, and so any failure, repeatable.
    QRandomGenerator rng(20240613);
    int nodes = 0;
    for (const QString& sfen : walkStarts()) {
        // Four games of up to 60 plies from each of the seven starts allows up to 1680 compared
        // nodes.
        for (int game = 0; game < 4; ++game) {
            Position pos = fromSfen(sfen);
            for (int ply = 0; ply < 60; ++ply) {
                const std::vector<Move> mine = engineMoves(pos);
                const QStringList a = sortedStrings(mine);
                const QStringList b = sortedStrings(ref::legal(pos));
                // On a mismatch, the failure names the position and lists the moves each side has
                // that the other lacks.
                if (a != b) {
                    QStringList onlyMine, onlyRef;
                    for (const QString& s : a)
                        if (!b.contains(s)) onlyMine << s;
                    for (const QString& s : b)
                        if (!a.contains(s)) onlyRef << s;
                    QFAIL(qPrintable(QStringLiteral("%1: engine only %2; reference only %3")
                                         .arg(positionToSfen(pos), onlyMine.join(u' '), onlyRef.join(u' '))));
                }
                ++nodes;
                // A position with no legal moves ends the game early.
                if (mine.empty()) break;
                // The random move is taken from the engine's list, which at this point equals the
                // reference list.
                pos.doMove(mine[rng.bounded(int(mine.size()))]);
            }
        }
    }
    // Guards against walks that end so early that the test compares almost nothing.
    QVERIFY(nodes > 1000);
}

// The moves to one square are the full list's moves to it, in the same order, on every
// square of positions from the same walks (checks, pins, drops, pawn-drop mates).
void RulesTest::movesToOneSquare() {
    QRandomGenerator rng(77);
    int compared = 0;
    for (const QString& sfen : walkStarts()) {
        Position pos = fromSfen(sfen);
        for (int ply = 0; ply < 40; ++ply) {
            MoveList all;
            generateLegal(pos, all);
            // For every square, the full list filtered by destination, with its order kept, must
            // equal what generateLegalTo returns for that square.
            for (int sq = 0; sq < kSquares; ++sq) {
                QStringList expected, got;
                for (const Move& m : all)
                    if (m.to == sq) expected << moveToString(m);
                MoveList to;
                generateLegalTo(pos, sq, to);
                for (const Move& m : to) got << moveToString(m);
                QCOMPARE(got, expected);
                compared += int(got.size());
            }
            if (all.size == 0) break;
            pos.doMove(all[rng.bounded(all.size)]);
        }
    }
    // Counts compared moves, not squares, so empty squares do not make the test look broader than
    // it is.
    QVERIFY(compared > 1000);
}

// One move each, legal or not, in small positions that show one rule.
void RulesTest::dropAndPromotionRules_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("legal");
    // Move texts read sign, source square, destination square, then piece code; a 00 source is a
    // drop.
    const QString mateNet = QStringLiteral("8k/9/6NG1/9/9/9/9/9/K8 b P 1");
    QTest::newRow("pawn drop mate") << mateNet << "+0012FU" << false;
    QTest::newRow("pawn drop check with an escape") << "8k/9/7G1/9/9/9/9/9/K8 b P 1" << "+0012FU" << true;
    // Mating with a pawn push is allowed; the ban covers only drops.
    QTest::newRow("pawn push mate is allowed") << "8k/9/6NGP/9/9/9/9/9/K8 b - 1" << "+1312FU" << true;
    QTest::newRow("lance drop mate is allowed") << "8k/9/6NG1/9/9/9/9/9/K8 b L 1" << "+0012KY" << true;
    QTest::newRow("pawn drop mate, king can take") << "8k/9/6N2/9/9/9/9/9/K8 b P 1" << "+0012FU" << true;
    QTest::newRow("second pawn on a file") << "4k4/9/9/9/9/9/4P4/9/4K4 b P 1" << "+0055FU" << false;
    // The promoted pawn on file 5 does not count as a second pawn.
    QTest::newRow("pawn beside a promoted pawn") << "4k4/9/9/9/9/9/4+P4/9/4K4 b P 1" << "+0055FU" << true;
    QTest::newRow("white second pawn") << "4k4/4p4/9/9/9/9/9/9/4K4 w p 1" << "-0055FU" << false;
    QTest::newRow("pawn drop on last rank") << "4k4/9/9/9/9/9/9/9/4K4 b P 1" << "+0011FU" << false;
    QTest::newRow("knight drop on second rank") << "4k4/9/9/9/9/9/9/9/4K4 b N 1" << "+0012KE" << false;
    QTest::newRow("knight drop on third rank") << "4k4/9/9/9/9/9/9/9/4K4 b N 1" << "+0013KE" << true;
    QTest::newRow("white lance drop on rank 9") << "4k4/9/9/9/9/9/9/9/K8 w l 1" << "-0019KY" << false;
    QTest::newRow("pawn must promote on last rank") << "4k4/P8/9/9/9/9/9/9/4K4 b - 1" << "+9291FU" << false;
    // The same pawn move is legal when written with the promoted code TO.
    QTest::newRow("pawn promotes on last rank") << "4k4/P8/9/9/9/9/9/9/4K4 b - 1" << "+9291TO" << true;
    QTest::newRow("pawn may stay on third rank") << "4k4/9/9/P8/9/9/9/9/4K4 b - 1" << "+9493FU" << true;
    QTest::newRow("knight must promote on second rank") << "4k4/9/9/N8/9/9/9/9/4K4 b - 1" << "+9482KE" << false;
    QTest::newRow("knight may stay on third rank") << "4k4/9/9/9/N8/9/9/9/4K4 b - 1" << "+9583KE" << true;
    // The silver starts on rank 3, inside the zone, so promoting while leaving is allowed.
    QTest::newRow("silver promotes leaving the zone") << "4k4/9/S8/9/9/9/9/9/4K4 b - 1" << "+9384NG" << true;
    QTest::newRow("no promotion outside the zone") << "4k4/9/9/S8/9/9/9/9/4K4 b - 1" << "+9485NG" << false;
    QTest::newRow("gold never promotes") << "4k4/9/9/G8/9/9/9/9/4K4 b - 1" << "+9493KI" << true;
    QTest::newRow("pinned silver stays") << "4r4/9/9/9/9/9/4S4/9/4K4 b - 1" << "+5746GI" << false;
    QTest::newRow("pinned silver moves along the pin") << "4r4/9/9/9/9/9/4S4/9/4K4 b - 1" << "+5756GI" << true;
    QTest::newRow("king into a rook's file") << "3r5/9/9/9/9/9/9/9/4K4 b - 1" << "+5968OU" << false;
    QTest::newRow("king along the checking line") << "4r4/9/9/9/9/9/9/9/4K4 b - 1" << "+5958OU" << false;
    QTest::newRow("block a distant check by a drop") << "4r4/9/9/9/9/9/9/9/4K4 b G 1" << "+0055KI" << true;
    QTest::newRow("no drop against a contact check") << "9/9/9/9/9/9/9/4g4/4K4 b G 1" << "+0038KI" << false;
    // The rook on file 5 and the knight on 67 both check the king on 59. A block stops only the
    // rook, so the drop is illegal.
    QTest::newRow("double check: no block") << "4r4/9/9/9/9/9/3n5/9/4K4 b G 1" << "+0055KI" << false;
    // The gold on 55 stands between the lance on 51 and the king on 59, so it may not step off the
    // file.
    QTest::newRow("white lance pins along its file") << "4l4/9/9/9/4G4/9/9/9/4K4 b - 1" << "+5545KI" << false;
    // clang-format on
}

void RulesTest::dropAndPromotionRules() {
    QFETCH(QString, sfen);
    QFETCH(QString, move);
    QFETCH(bool, legal);
    const Position pos = fromSfen(sfen);
    QCOMPARE(hasMove(pos, move), legal);
    // The reference agrees on the whole position.
    QCOMPARE(sortedStrings(engineMoves(pos)), sortedStrings(ref::legal(pos)));
}

// At every node of a random walk, each legal move is made and taken back on a copy, which must
// then equal the original.
void RulesTest::makeUnmakeRestores() {
    QRandomGenerator rng(7);
    for (const QString& sfen : walkStarts()) {
        Position pos = fromSfen(sfen);
        for (int ply = 0; ply < 80; ++ply) {
            const std::vector<Move> moves = engineMoves(pos);
            if (moves.empty()) break;
            for (const Move& m : moves) {
                Position copy = pos;
                copy.doMove(m);
                copy.undoMove(m);
                QVERIFY2(copy == pos, qPrintable(moveToString(m)));
                // The king squares are compared apart from ==, so a stale king square fails on its
                // own line.
                QCOMPARE(copy.kingSquare(Black), pos.kingSquare(Black));
                QCOMPARE(copy.kingSquare(White), pos.kingSquare(White));
            }
            pos.doMove(moves[rng.bounded(int(moves.size()))]);
        }
    }
}

// Values no generator makes never reach the tables or the arrays.
void RulesTest::badValuesChangeNothing() {
    // Squares outside 0..kSquares-1, piece codes with no type, and hand counts for King or unknown
    // types must all be ignored. Reads outside the board give kEmpty and 0.
    Position pos = Position::startPosition();
    const Position before = pos;
    pos.put(-1, makePiece(Black, Gold));
    pos.put(kSquares, makePiece(Black, Gold));
    pos.put(40, Piece(200));
    pos.put(40, Piece(15));  // type 15 is none
    pos.setHand(Black, King, 3);
    pos.setHand(White, PieceType(99), 3);
    QVERIFY(pos == before);
    QCOMPARE(pos.at(-1), kEmpty);
    QCOMPARE(pos.at(kSquares), kEmpty);
    QCOMPARE(pos.hand(Black, King), 0);
    QCOMPARE(pos.hand(White, Dragon), 0);
    QVERIFY(!pos.isAttacked(-1, White));
    QVERIFY(!pos.isAttacked(kSquares, White));

    // Three moves, each with one field no generator produces: an off-board destination, a King
    // drop, and a piece code of 250. Both doMove and undoMove must leave the position as it was.
    Move offBoard;
    offBoard.from = 3;
    offBoard.to = 90;
    Move badDrop;
    badDrop.to = 40;
    badDrop.drop = King;
    Move badPiece;
    badPiece.from = 60;
    badPiece.to = 51;
    badPiece.piece = Piece(250);
    for (const Move& m : {offBoard, badDrop, badPiece}) {
        pos.doMove(m);
        QVERIFY(pos == before);
        pos.undoMove(m);
        QVERIFY(pos == before);
    }
}

void RulesTest::sfenRoundTrip_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("written");  // hands come out in the usual order R B G S N L P
    for (const QString& s : walkStarts()) {
        QString w = s;
        // Only walkStarts()[3] has its hand written out of order. It comes back with Black's
        // pieces first in R B G S N L P order, then White's (s before 3p).
        w.replace(QStringLiteral(" b SBG3ps "), QStringLiteral(" b BGSs3p "));
        QTest::newRow(qPrintable(s)) << s << w;
    }
    // The hand pSsB2P comes back as Black B S 2P, then White s p.
    QTest::newRow("hand order") << "4k4/9/9/9/9/9/9/9/4K4 w pSsB2P 3" << "4k4/9/9/9/9/9/9/9/4K4 w BS2Psp 3";
    QTest::newRow("many in hand") << "4k4/9/9/9/9/9/9/9/4K4 b 2R2B4G4S4N4L18P 1"
                                  << "4k4/9/9/9/9/9/9/9/4K4 b 2R2B4G4S4N4L18P 1";
    // A leading "sfen " word is accepted, and a missing move number is written as 1.
    QTest::newRow("sfen prefix, no move number") << "sfen 4k4/9/9/9/9/9/9/9/4K4 b - "
                                                 << "4k4/9/9/9/9/9/9/9/4K4 b - 1";
    // clang-format on
}

void RulesTest::sfenRoundTrip() {
    QFETCH(QString, sfen);
    QFETCH(QString, written);
    const Position pos = fromSfen(sfen);
    QCOMPARE(positionToSfen(pos), written);
    // Reading the written text back must give a position equal to the first one.
    QVERIFY(fromSfen(written) == pos);
}

void RulesTest::badSfen_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::newRow("empty") << "";
    QTest::newRow("eight ranks") << "9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("long rank") << "91/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("short rank") << "8/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("ten pieces") << "PPPPPPPPPP/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("unknown letter") << "4x4/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("promoted gold") << "4+G4/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("plus at end") << "8+/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("bad side") << "9/9/9/9/9/9/9/9/9 x - 1";
    QTest::newRow("king in hand") << "9/9/9/9/9/9/9/9/9 b K 1";
    QTest::newRow("zero count") << "9/9/9/9/9/9/9/9/9 b 0P 1";
    QTest::newRow("trailing count") << "9/9/9/9/9/9/9/9/9 b P2 1";
    QTest::newRow("huge count") << "9/9/9/9/9/9/9/9/9 b 99999999999P 1";
    QTest::newRow("82 pawns in hand") << "9/9/9/9/9/9/9/9/9 b 82P 1";
    QTest::newRow("82 in two counts") << "9/9/9/9/9/9/9/9/9 b 80P2P 1";
    QTest::newRow("two black kings") << "K7K/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("dead pawn") << "P8/9/9/9/9/9/9/9/9 b - 1";
    QTest::newRow("dead white knight") << "9/9/9/9/9/9/9/n8/9 b - 1";
    QTest::newRow("bad move number") << "9/9/9/9/9/9/9/9/9 b - x";
    QTest::newRow("too many fields") << "9/9/9/9/9/9/9/9/9 b - 1 2";
    // clang-format on
}

void RulesTest::badSfen() {
    QFETCH(QString, sfen);
    const SfenResult r = sfenToPosition(sfen);
    QVERIFY(!r.position);
    // Every rejection comes with an error text that starts with the same fixed prefix.
    QVERIFY(r.error.startsWith(QStringLiteral("SFENを読めません")));
}

void RulesTest::perftCommandLine_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::newRow("standard position") << QStringList{"--perft", "3"} << 0 << "25470\n";
    QTest::newRow("sfen as one argument") << QStringList{"--perft", "2", kMatsuri} << 0 << "28684\n";
    // The SFEN passed as separate arguments must give the same count as when it is passed as one
    // argument.
    QTest::newRow("sfen as fields") << (QStringList{"--perft", "2"} + kMatsuri.split(u' ')) << 0 << "28684\n";
    QTest::newRow("depth 0") << QStringList{"--perft", "0"} << 0 << "1\n";
    // Bad arguments exit with status 2 and print nothing on standard output.
    QTest::newRow("no depth") << QStringList{"--perft"} << 2 << "";
    QTest::newRow("bad depth") << QStringList{"--perft", "x"} << 2 << "";
    QTest::newRow("negative depth") << QStringList{"--perft", "-1"} << 2 << "";
    QTest::newRow("bad sfen") << QStringList{"--perft", "1", "9/9 b - 1"} << 2 << "";
    // clang-format on
}

void RulesTest::perftCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QProcess p;
    // RAZO_BINARY_DIR comes from the build and locates the razo-check program.
    p.start(QStringLiteral(RAZO_BINARY_DIR "/razo-check"), args);
    // waitForFinished returns false after 60 seconds, so a hung process fails this check.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), status);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    // Any non-zero exit must come with a message on standard error.
    if (status != 0) QVERIFY(!p.readAllStandardError().isEmpty());
}

// Builds a main() that runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(RulesTest)
#include "test_core_rules.moc"
