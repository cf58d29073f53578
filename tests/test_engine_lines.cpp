// Reading info and bestmove lines, and the order of scores: mates above every
// centipawn figure, shorter mates first, and the turn taken into account once.
#include <QTest>

#include "engine/score.h"
#include "engine/usiline.h"

using namespace razo;

// Qt Test slots, some data-driven and some plain, that check how Score orders and negates, and
// check the info, bestmove and option line parsers; Qt Test runs them in the order they are
// declared.
class EngineLinesTest : public QObject {
    Q_OBJECT
private slots:
    void scoreOrder();
    void negation();
    void blackView();
    void info_data();
    void info();
    void infoFields();
    void bestMove_data();
    void bestMove();
    void unreadableScore_data();
    void unreadableScore();
    void optionLine_data();
    void optionLine();
};

// Each score is strictly better for its side than the one before.
void EngineLinesTest::scoreOrder() {
    // Worst to best for the score's own side: losing mates with the shortest first, then a losing
    // mate of unknown length below even INT_MIN centipawns, then centipawns rising, then winning
    // mates from unknown length up to mate in 1.
    const QVector<Score> ascending = {
        Score::mate(false, 1),
        Score::mate(false, 7),
        Score::mate(false, Score::kUnknownPlies),
        Score::centipawns(INT_MIN),
        Score::centipawns(-30000),
        Score::centipawns(-1),
        Score::centipawns(0),
        Score::centipawns(1),
        Score::centipawns(30000),
        Score::centipawns(INT_MAX),
        Score::mate(true, Score::kUnknownPlies),
        Score::mate(true, 9),
        Score::mate(true, 1),
    };
    // Every ordered pair is compared, each score with itself included, so the three-way result
    // must match the index order: index 3 (INT_MIN cp) against index 10 (winning mate, length
    // unknown) must be less, and equal indices must be equal.
    for (int i = 0; i < ascending.size(); ++i)
        for (int j = 0; j < ascending.size(); ++j) {
            const auto want = i <=> j;
            // The message prints both scores through text() so that a failing pair can be read in
            // the log.
            QVERIFY2((ascending[i] <=> ascending[j]) == want,
                     qPrintable(ascending[i].text() + QStringLiteral(" vs ") + ascending[j].text()));
        }
    // Being mated now ("mate 0") is the worst there is; the bound does not change the order.
    QVERIFY(Score::mate(false, 0) < Score::mate(false, 1));
    // QCOMPARE goes through operator==, so equality must ignore the bound as well as the ordering:
    // a lower-bound 40 equals a plain 40.
    QCOMPARE(Score::centipawns(40, Score::Lower), Score::centipawns(40));
}

// Negation hands the score to the other side: centipawns change sign, a winning mate becomes a
// losing one of the same length, and Lower and Upper trade places, because a lower bound for one
// side is an upper bound for the other.
void EngineLinesTest::negation() {
    QCOMPARE(Score::centipawns(120).negated().cp, -120);
    // INT_MIN has no int negation, and the expectation pins it to INT_MAX.
    QCOMPARE(Score::centipawns(INT_MIN).negated().cp, INT_MAX);
    const Score m = Score::mate(true, 5, Score::Lower).negated();
    QCOMPARE(m.kind, Score::Mate);
    QVERIFY(!m.wins);
    QCOMPARE(m.plies, 5);
    QCOMPARE(m.bound, Score::Upper);
    QCOMPARE(Score::centipawns(7, Score::Upper).negated().bound, Score::Lower);
    // Negating twice must give back a score that is == to the original.
    QCOMPARE(Score::centipawns(7).negated().negated(), Score::centipawns(7));
}

// toBlackView leaves a score as it is when Black is to move and negates it when White is to move.
void EngineLinesTest::blackView() {
    QCOMPARE(toBlackView(Score::centipawns(300), Black).cp, 300);
    QCOMPARE(toBlackView(Score::centipawns(300), White).cp, -300);
    const Score whiteMates = toBlackView(Score::mate(true, 3), White);
    QVERIFY(!whiteMates.wins);
    // After the turn is taken into account, White's mate must rank below any centipawn figure,
    // here -99999.
    QVERIFY(whiteMates < Score::centipawns(-99999));
    QVERIFY(toBlackView(Score::mate(false, 3), White) > Score::centipawns(99999));
}

// In the bound column, 0 means no bound, 1 lowerbound and 2 upperbound, as the rows show; multipv
// expects 1 when the line gives none or gives 0.
void EngineLinesTest::info_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isInfo");
    QTest::addColumn<QString>("score");  // Score::text(), empty: none
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("multipv");
    QTest::addColumn<QStringList>("pv");
    // clang-format off
    QTest::newRow("fairy-stockfish") << "info depth 10 seldepth 12 multipv 1 score cp 200 nodes 20001 nps 118349 tbhits 0 time 169 pv 7g7f 1c1d"
                                     << true << "+200" << 0 << 1 << QStringList{"7g7f", "1c1d"};
    QTest::newRow("negative cp") << "info score cp -45 multipv 2" << true << "-45" << 0 << 2 << QStringList{};
    QTest::newRow("lowerbound") << "info depth 3 score cp 31 lowerbound pv 2g2f" << true << "+31" << 1 << 1 << QStringList{"2g2f"};
    QTest::newRow("upperbound") << "info score cp 31 upperbound" << true << "+31" << 2 << 1 << QStringList{};
    QTest::newRow("mate") << "info score mate 5 pv G*5b" << true << "詰み 5手" << 0 << 1 << QStringList{"G*5b"};
    QTest::newRow("mated") << "info score mate -4" << true << "詰まされ 4手" << 0 << 1 << QStringList{};
    QTest::newRow("mate plus sign") << "info score mate +3" << true << "詰み 3手" << 0 << 1 << QStringList{};
    // A bare "+" or "-" after mate gives a mate of unknown length for the winning or the losing
    // side.
    QTest::newRow("mate, length unknown") << "info score mate + pv 1a1b" << true << "詰み ?手" << 0 << 1 << QStringList{"1a1b"};
    QTest::newRow("mated, length unknown") << "info score mate -" << true << "詰まされ ?手" << 0 << 1 << QStringList{};
    // "mate 0" reads as the side to move being mated already, not as a win.
    QTest::newRow("mated already") << "info score mate 0" << true << "詰まされ 0手" << 0 << 1 << QStringList{};
    // Tabs and runs of spaces separate words like single spaces, and trailing whitespace adds no
    // empty pv move.
    QTest::newRow("tabs and spaces") << "info\tscore  cp\t7 \t pv  7g7f " << true << "+7" << 0 << 1 << QStringList{"7g7f"};
    // A score that does not read leaves score unset but keeps the line an info line, and the
    // fields after it are still read (the pv in the next row, multipv 2 further on).
    QTest::newRow("score word alone") << "info score" << true << "" << 0 << 1 << QStringList{};
    QTest::newRow("cp without number") << "info score cp pv 7g7f" << true << "" << 0 << 1 << QStringList{"7g7f"};
    QTest::newRow("cp not a number") << "info score cp x9 depth 4" << true << "" << 0 << 1 << QStringList{};
    QTest::newRow("unknown score kind") << "info score foo 3 multipv 2" << true << "" << 0 << 2 << QStringList{};
    // A cp too large for the field is clamped to 100000000, not dropped.
    QTest::newRow("huge cp clamped") << "info score cp 9999999999" << true << "+100000000" << 0 << 1 << QStringList{};
    QTest::newRow("multipv zero") << "info multipv 0 score cp 1" << true << "+1" << 0 << 1 << QStringList{};
    QTest::newRow("multipv missing number") << "info multipv" << true << "" << 0 << 1 << QStringList{};
    // Once "string" appears, the rest of the line belongs to it, so the score and pv words after
    // it are not parsed.
    QTest::newRow("string swallows the rest") << "info string score cp 5 pv 7g7f" << true << "" << 0 << 1 << QStringList{};
    QTest::newRow("currmove only") << "info depth 9 currmove 7g7f currmovenumber 1" << true << "" << 0 << 1 << QStringList{};
    // "info" has to be the whole first word: "xinfo", "information" and an empty line are not info
    // lines.
    QTest::newRow("not first word") << "xinfo score cp 5" << false << "" << 0 << 1 << QStringList{};
    QTest::newRow("prefix only") << "information score cp 5" << false << "" << 0 << 1 << QStringList{};
    QTest::newRow("empty") << "" << false << "" << 0 << 1 << QStringList{};
    // clang-format on
}

// When the line is not info, the remaining columns are not checked; the bound is compared only
// when a score was read.
void EngineLinesTest::info() {
    QFETCH(QString, line);
    QFETCH(bool, isInfo);
    QFETCH(QString, score);
    QFETCH(int, bound);
    QFETCH(int, multipv);
    QFETCH(QStringList, pv);
    const std::optional<UsiInfo> i = parseInfoLine(line);
    QCOMPARE(bool(i), isInfo);
    if (!i) return;
    // A missing score becomes an empty string, so it matches the rows whose score column is empty.
    QCOMPARE(i->score ? i->score->text() : QString(), score);
    if (i->score) QCOMPARE(int(i->score->bound), bound);
    QCOMPARE(i->multipv, multipv);
    QCOMPARE(i->pv, pv);
}

void EngineLinesTest::infoFields() {
    const auto i = parseInfoLine(
        u"info depth 10 seldepth 12 multipv 3 score cp 200 nodes 20001 nps 118349 time 169 pv 7g7f");
    QVERIFY(i);
    QCOMPARE(i->depth, 10);
    QCOMPARE(i->seldepth, 12);
    QCOMPARE(i->multipv, 3);
    QCOMPARE(i->nodes, 20001);
    QCOMPARE(i->nps, 118349);
    QCOMPARE(i->timeMs, 169);
    // Numbers too large for their field leave it unset rather than wrapping.
    const auto big = parseInfoLine(u"info depth 99999999999 nodes 99999999999 string hello  world ");
    QVERIFY(big);
    QCOMPARE(big->depth, -1);
    QCOMPARE(big->nodes, 99999999999LL);
    QCOMPARE(big->string, QStringLiteral("hello  world"));
    // A pv is cut at kMaxPvMoves.
    QString longPv = QStringLiteral("info pv");
    // kMaxPvMoves + 10 moves are appended, and the parser must keep just the first kMaxPvMoves.
    for (int k = 0; k < kMaxPvMoves + 10; ++k) longPv += QStringLiteral(" 7g7f");
    // The result is dereferenced unchecked, since a line that begins with "info pv" is always an
    // info line.
    QCOMPARE(parseInfoLine(longPv)->pv.size(), kMaxPvMoves);
}

// resign and win come back as ordinary moves; a ponder word with no move after it leaves ponder
// empty; "bestmove7g7f" fails because bestmove must be a word of its own.
void EngineLinesTest::bestMove_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("move");  // empty: not a bestmove line
    QTest::addColumn<QString>("ponder");
    QTest::newRow("plain") << "bestmove 7g7f"
                           << "7g7f"
                           << "";
    QTest::newRow("ponder") << "bestmove 7g7f ponder 1c1d"
                            << "7g7f"
                            << "1c1d";
    QTest::newRow("drop, promotion") << "bestmove P*5e ponder 8h2b+"
                                     << "P*5e"
                                     << "8h2b+";
    QTest::newRow("resign") << "bestmove resign"
                            << "resign"
                            << "";
    QTest::newRow("win") << "bestmove win"
                         << "win"
                         << "";
    QTest::newRow("ponder without move") << "bestmove 7g7f ponder"
                                         << "7g7f"
                                         << "";
    QTest::newRow("no move") << "bestmove"
                             << ""
                             << "";
    QTest::newRow("no move, spaces") << "bestmove   "
                                     << ""
                                     << "";
    QTest::newRow("glued") << "bestmove7g7f"
                           << ""
                           << "";
    QTest::newRow("other line") << "info pv 7g7f"
                                << ""
                                << "";
}

void EngineLinesTest::bestMove() {
    QFETCH(QString, line);
    QFETCH(QString, move);
    QFETCH(QString, ponder);
    const std::optional<UsiBestMove> b = parseBestMoveLine(line);
    // A parsed bestmove is expected exactly when the move column is non-empty, so the rows without
    // a move must parse to nothing.
    QCOMPARE(bool(b), !move.isEmpty());
    if (!b) return;
    QCOMPARE(b->move, move);
    QCOMPARE(b->ponder, ponder);
}

// A score that is printed but does not read makes the line unreadable (the search
// fails at once); other fields that do not read are only left unset.
void EngineLinesTest::unreadableScore_data() {
    // Only a score that does not read sets unreadable; a bad depth and score words inside a string
    // do not.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("cp") << "info depth 3 score cp 5 pv 7g7f" << false;
    QTest::newRow("mate") << "info score mate -3" << false;
    QTest::newRow("no score") << "info depth 9 currmove 7g7f" << false;
    QTest::newRow("depth not a number") << "info depth x score cp 5" << false;
    QTest::newRow("score words in a string") << "info string score cp x" << false;
    QTest::newRow("score word alone") << "info score" << true;
    QTest::newRow("cp without number") << "info score cp pv 7g7f" << true;
    QTest::newRow("cp not a number") << "info depth 3 score cp x pv 7g7f" << true;
    // This value does not fit 64 bits and makes the line unreadable, while 9999999999 in info_data
    // fits and is clamped, so clamping applies only to numbers that read.
    QTest::newRow("cp past 64 bits") << "info score cp 99999999999999999999 pv 7g7f" << true;
    QTest::newRow("mate not a number") << "info score mate many" << true;
    QTest::newRow("unknown kind") << "info score foo 3" << true;
}

void EngineLinesTest::unreadableScore() {
    QFETCH(QString, line);
    QFETCH(bool, unreadable);
    const std::optional<UsiInfo> info = parseInfoLine(line);
    QVERIFY(info);
    QCOMPARE(info->unreadable, unreadable);
    // An unreadable line must also carry no score.
    if (unreadable) QVERIFY(!info->score);
}

// An option name may contain spaces and runs up to the "type" word; a max that does not read
// leaves max unset while min is still read; a line with no type or no name is rejected.
void EngineLinesTest::optionLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");  // empty: not an option line
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("min");  // -1: none
    QTest::addColumn<qint64>("max");
    QTest::newRow("spin") << "option name USI_Hash type spin default 256 min 1 max 33554432" << "USI_Hash" << "spin"
                          << qint64(1) << qint64(33554432);
    QTest::newRow("name with spaces") << "option name Skill Level type spin default 20 min -20 max 20"
                                      << "Skill Level" << "spin" << qint64(-20) << qint64(20);
    QTest::newRow("check") << "option name Ponder type check default false" << "Ponder" << "check" << qint64(-1)
                           << qint64(-1);
    QTest::newRow("string, empty default") << "option name CSAFile type string default <empty>" << "CSAFile"
                                           << "string" << qint64(-1) << qint64(-1);
    QTest::newRow("button") << "option name Clear Hash type button" << "Clear Hash" << "button" << qint64(-1)
                            << qint64(-1);
    QTest::newRow("max not a number") << "option name Threads type spin default 1 min 1 max lots" << "Threads"
                                      << "spin" << qint64(1) << qint64(-1);
    QTest::newRow("no type") << "option name Threads" << "" << "" << qint64(-1) << qint64(-1);
    // Here "type" follows "name" at once, so the name is empty and the line is rejected.
    QTest::newRow("no name") << "option name type spin" << "" << "" << qint64(-1) << qint64(-1);
    QTest::newRow("other line") << "id name option" << "" << "" << qint64(-1) << qint64(-1);
}

void EngineLinesTest::optionLine() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    const std::optional<UsiOptionDecl> d = parseOptionLine(line);
    QCOMPARE(bool(d), !name.isEmpty());
    if (!d) return;
    QCOMPARE(d->name, name);
    QCOMPARE(d->type, type);
    // value_or(-1) turns an unset bound into the -1 the column uses for none.
    QCOMPARE(d->min.value_or(-1), min);
    QCOMPARE(d->max.value_or(-1), max);
}

// QTEST_APPLESS_MAIN creates no application object; the parsers run without an event loop.
QTEST_APPLESS_MAIN(EngineLinesTest)
#include "test_engine_lines.moc"
