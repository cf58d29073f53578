// The coach's judgement from given searches: the margin, mates, the mover's side, the
// texts, and waiting for a missing score.
#include <QTest>

#include "core/rules/usimove.h"
#include "engine/appraise.h"

using namespace razo;

class TestEngineAppraise : public QObject {
    Q_OBJECT
private slots:
    void judged_data();
    void judged();
    void waitsForAMissingScore();
};

namespace {

// The standard starting position, 先手 to move.
const QString kStart = QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");
// After ▲７六歩 △３四歩: 後手 to move is not needed; 先手 to move after ▲７六歩 △８四歩 ... kept simple.
const QString kWhite = QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2");

// Takes the parsed position straight out of the parse result.
Position pos(const QString& sfen) { return *sfenToPosition(sfen).position; }

// One principal-variation line: a single move parsed against p, its USI text, its score and its
// rank multipv.
PvLine line(const Position& p, const QString& usi, const Score& s, int multipv) {
    PvLine l;
    l.multipv = multipv;
    l.score = s;
    l.pv << *usiToMove(p, usi);
    l.pvText << usi;
    return l;
}

// A search whose lines are "usi:cp" pairs (先手's view), or "usi:#n" for a mate of n plies for 先手.
AnalysisResult search(const Position& p, const QStringList& lines) {
    AnalysisResult r;
    r.final = true;
    // Lines are ranked from 1 in the order given, so the first entry is the engine's best, which
    // judged checks as bestUsi.
    int k = 1;
    for (const QString& l : lines) {
        const QString usi = l.section(u':', 0, 0), v = l.section(u':', 1);
        // An entry of the form '#n' becomes a mate for 先手 in n plies; anything else is read as
        // centipawns.
        const Score s = v.startsWith(u'#') ? Score::mate(true, v.mid(1).toInt()) : Score::centipawns(v.toInt());
        r.lines << line(p, usi, s, k++);
    }
    return r;
}

}  // namespace

void TestEngineAppraise::judged_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("played");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("loss");
    QTest::addColumn<QString>("noteStart");
    // Best first: 7g7f at +40, then 2g2f at +20 and 5g5f at −200.
    const QStringList three{"7g7f:40", "2g2f:20", "5g5f:-200"};
    // The loss is the best line's score minus the played move's, for the mover: 40 − 20 = 20 is
    // accepted, 40 − (−200) = 240 is rejected.
    QTest::newRow("within the margin") << kStart << three << "7g7f" << "2g2f" << int(Appraisal::Accepted) << 20
                                       << QStringLiteral("▲２六歩も好手です。実戦は▲７六歩でした。");
    QTest::newRow("beyond the margin") << kStart << three << "7g7f" << "5g5f" << int(Appraisal::Rejected) << 240
                                       << QStringLiteral("▲５六歩 −200、実戦 ▲７六歩 +40、最善 ▲７六歩");
    // A played move scoring above the record's is the best line itself, so the loss is 0.
    QTest::newRow("better than the record") << kStart << QStringList{"2g2f:300", "7g7f:40"} << "7g7f" << "2g2f"
                                            << int(Appraisal::Accepted) << 0 << QStringLiteral("▲２六歩も好手");
    // 後手 to move: a higher figure for 先手 is worse for the mover.
    QTest::newRow("後手's loss") << kWhite << QStringList{"3c3d:-50", "8c8d:-30", "4a3b:200"} << "3c3d" << "4a3b"
                                << int(Appraisal::Rejected) << 250 << QStringLiteral("△３二金 +200");
    QTest::newRow("後手 within") << kWhite << QStringList{"3c3d:-50", "8c8d:-30"} << "3c3d" << "8c8d"
                                << int(Appraisal::Accepted) << 20 << QStringLiteral("△８四歩も好手");
    // Two mates compare by length: mate in 9 against mate in 5 loses 4 and stays accepted.
    QTest::newRow("two mates, a longer one too") << kStart << QStringList{"7g7f:#5", "2g2f:#9"} << "7g7f"
                                                 << "2g2f" << int(Appraisal::Accepted) << 4
                                                 << QStringLiteral("▲２六歩も好手");
}

void TestEngineAppraise::judged() {
    QFETCH(QString, sfen);
    QFETCH(QStringList, lines);
    QFETCH(QString, record);
    QFETCH(QString, played);
    QFETCH(int, outcome);
    QFETCH(int, loss);
    QFETCH(QString, noteStart);
    const Position p = pos(sfen);
    AppraisalInput in;
    in.before = p;
    in.record = *usiToMove(p, record);
    in.played = *usiToMove(p, played);
    in.search = search(p, lines);
    const Appraisal a = appraise(in);
    QCOMPARE(int(a.outcome), outcome);
    QCOMPARE(a.lossCp, loss);
    QCOMPARE(a.bestUsi, lines.front().section(u':', 0, 0));
    // Accepted judgements carry acceptedNote and the others revealNote; only the start of the text
    // is fixed.
    const QString note = a.outcome == Appraisal::Accepted ? a.acceptedNote : a.revealNote;
    QVERIFY2(note.startsWith(noteStart), qPrintable(note));
}

// A move outside the lines waits for a search of the position after it.
void TestEngineAppraise::waitsForAMissingScore() {
    const Position p = pos(kStart);
    AppraisalInput in;
    in.before = p;
    in.record = *usiToMove(p, QStringLiteral("7g7f"));
    in.played = *usiToMove(p, QStringLiteral("1g1f"));
    in.search = search(p, {"7g7f:40", "2g2f:20"});
    // 1g1f has no line in the search, so it has no score yet and the outcome stays Undecided.
    QCOMPARE(appraise(in).outcome, Appraisal::Undecided);
    AnalysisResult after;
    after.final = true;
    // Only a score is set; the after-search's line gives the played move's value, read in 先手's
    // view: 40 − (−10) = 50.
    PvLine l;
    l.score = Score::centipawns(-10);
    after.lines << l;
    in.afterPlayed = after;
    const Appraisal a = appraise(in);
    QCOMPARE(a.outcome, Appraisal::Accepted);
    QCOMPARE(a.lossCp, 50);
    // The default margin accepts a loss of 50; a margin of 40 rejects it.
    in.marginCp = 40;
    QCOMPARE(appraise(in).outcome, Appraisal::Rejected);
}

QTEST_GUILESS_MAIN(TestEngineAppraise)
#include "test_engine_appraise.moc"
