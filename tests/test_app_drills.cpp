// Tsume problems through the real window's quiz, offscreen: any mate is right (a second
// mate, 不成 where 成 mates too), a check that does not mate is a miss, the defender
// leaves the record's line when the player does, and the end says whether it was
// solved in the intended length; the two title panel boxes and the options file.
#include <QSettings>
#include <QTest>

#include "core/drill.h"
#include "core/gamepos.h"
#include "core/gametree.h"
#include "core/pieces.h"
#include "store/log.h"
#include "replay/logkeeper.h"
#include "replay/quiz.h"
#include "study/studyview.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {
QString problem(const QString& name) { return QStringLiteral(RAZO_TESTDATA "/drills/") + name; }
}  // namespace

class AppDrills : public QObject, public Scene {
    Q_OBJECT
    QList<razo::Summary> summaries_;

    QLabel* guidance() { return control<QLabel>(*w_, "Label2"); }
    void clickStand(const QString& item) {
        for (int n = 0; n < 2; ++n) {
            QListWidget* list = control<QListWidget>(*w_, "List1_" + QString::number(n));
            const auto found = list->findItems(item, Qt::MatchExactly);
            if (found.isEmpty()) continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.last()).center());
            return;
        }
        QFAIL(qPrintable("no stand entry " + item));
    }
    // A move by hand, as a 7-character code ("+0012KI"; "+9591HI" is 不成 and
    // "+9591RY" 成 when the choice is asked).
    void play(const QString& m) {
        if (m.mid(1, 2) == u"00") {
            clickStand(razo::code2kanji(m.left(1) + m.mid(5, 2)));
        } else {
            const QString piece = w_->game().ban[size_t(m.mid(1, 1).toInt())][size_t(m.mid(2, 1).toInt())];
            const bool promote = piece.mid(1, 2) != m.mid(5, 2);
            w_->setPromotionHook([promote](int, int) -> std::optional<bool> { return promote; });
            pressAt(m.mid(1, 1).toInt(), m.mid(2, 1).toInt());
        }
        QVERIFY2(w_->game().held().size() == 3, qPrintable(m + " " + guidance()->text()));
        pressAt(m.mid(3, 1).toInt(), m.mid(4, 1).toInt());
    }
    // The move the game expects now, until the end.
    void playOn() {
        for (int guard = 0; !w_->trainer().ended && guard < 20; ++guard)
            play(w_->game().moves[size_t(w_->game().tesu)]);
        QVERIFY(w_->trainer().ended);
    }
    void openQuiz(bool tsumeBox) {
        open();
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return false;
        });
        w_->setPromotionHook([](int, int) -> std::optional<bool> { return std::nullopt; });
        control<QRadioButton>(*w_, "Option6")->click();
        control<QCheckBox>(*w_, "Check3")->setChecked(tsumeBox);
    }
    void startProblem(const QString& name, bool second = false) {
        if (!QFile::exists(rec() + "/" + name)) QVERIFY(QFile::copy(problem(name), rec() + "/" + name));
        control<razo::TitlePanel>(*w_, "Frame1")->refreshFiles();
        start(name, second, false, QStringLiteral("0"));
        QVERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
    }

private slots:
    void init() {
        QVERIFY(prepare());
        QFile::remove(tmp_.filePath(QStringLiteral("razo-options.ini")));
        summaries_.clear();
    }
    void cleanup() { finish(); }

    void mates_data();
    void mates();
    void defenderLeavesTheRecordsLine();
    void nonMatingCheckIsAMiss();
    void problemByItsMovesOrTheBox();
    void problemWithoutItsAnswer();
    void problemFileWithoutItsAnswer_data();
    void problemFileWithoutItsAnswer();
    void boxesWaitForTheQuizAndAreKept();
    void variationsKeptInTheLog();
};

void AppDrills::mates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");  // the player's first move, "" for the record's
    QTest::addColumn<int>("plies");
    QTest::addColumn<int>("intended");
    QTest::addColumn<QString>("endLine");
    QTest::newRow("the record's answer") << "two-golds-1.kif"
                                         << "" << 1 << 1 << "正解です。1手で詰みました（作意どおりの手数）。";
    QTest::newRow("a second mate") << "two-golds-1.kif"
                                   << "+0012KI" << 1 << 1
                                   << "正解です。1手で詰みました（作意どおりの手数）。";
    QTest::newRow("不成 where the record promotes")
        << "rook-promote-or-not-1.kif"
        << "+9591HI" << 1 << 1 << "正解です。1手で詰みました（作意どおりの手数）。";
    QTest::newRow("不成, then the mate search's line")
        << "rook-promote-or-not-5.kif"
        << "+4333HI" << 5 << 5 << "正解です。5手で詰みました（作意どおりの手数）。";
    // The defender can only drop pawns between rook and king: useless, so 不成 mates at once.
    QTest::newRow("不成 past useless interpositions")
        << "useless-pawn-drops-1.kif"
        << "+9591HI" << 1 << 1 << "正解です。1手で詰みました（作意どおりの手数）。";
}

// Every mate is right; the game goes on along the mate search's line and ends solved.
void AppDrills::mates() {
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(int, plies);
    QFETCH(int, intended);
    QFETCH(QString, endLine);
    openQuiz(false);  // the header says it is a tsume problem
    startProblem(file);
    QVERIFY(w_->trainer().drilling);
    QCOMPARE(guidance()->text(), QStringLiteral("初手、▲の番です。"));
    if (!first.isEmpty()) {
        play(first);
        QVERIFY2(w_->trainer().records.size() == 1, qPrintable(guidance()->text()));
        QVERIFY(w_->trainer().records[0].firstTry);
        QCOMPARE(w_->trainer().records[0].move, first);
    }
    playOn();
    QVERIFY2(guidance()->text().endsWith(endLine), qPrintable(guidance()->text()));
    QCOMPARE(summaries_.size(), 1);
    QVERIFY(summaries_[0].tsume);
    QVERIFY(summaries_[0].tsume->solved);
    QCOMPARE(summaries_[0].tsume->plies, plies);
    QCOMPARE(summaries_[0].tsume->intended, intended);
    QCOMPARE(summaries_[0].firstTry, summaries_[0].asked);
}

// Another first move: the defender answers with the longest defence the mate search
// finds, not the record's reply, and the player mates along the new line.
void AppDrills::defenderLeavesTheRecordsLine() {
    openQuiz(false);
    startProblem(QStringLiteral("lance-interposed-gold-5.kif"));
    const QString recordReply = w_->trainer().asLoaded.moves[2];
    QCOMPARE(recordReply, QStringLiteral("-0022KI"));
    play(QStringLiteral("+0025KY"));  // the record drops on ２三
    QVERIFY(w_->trainer().records.last().followed);
    QVERIFY(w_->game().lasttesu <= 5);
    const QString reply = w_->game().moves[2];
    QVERIFY(!reply.isEmpty());
    QCOMPARE(w_->game().tesu, 3);
    // The reply is on the board, as the line says.
    QCOMPARE(w_->game().ban[size_t(reply.mid(3, 1).toInt())][size_t(reply.mid(4, 1).toInt())],
             "-" + reply.mid(5, 2));
    QVERIFY(guidance()->text().contains(QStringLiteral("これも詰みます。")));
    playOn();
    QVERIFY(summaries_.last().tsume->solved);
    QVERIFY(guidance()->text().contains(QStringLiteral("正解です。")));
}

// A check that does not mate, and a move that does not check, are misses; the player
// then finds the mate and the summary counts the move as missed.
void AppDrills::nonMatingCheckIsAMiss() {
    openQuiz(false);
    startProblem(QStringLiteral("two-golds-1.kif"));
    play(QStringLiteral("+2322KI"));  // check, but the king takes the gold
    QVERIFY(guidance()->text().startsWith(QStringLiteral("違います。")));
    QCOMPARE(w_->game().tesu, 1);
    QCOMPARE(w_->trainer().misses, 1);
    QCOMPARE(w_->game().held(), QStringLiteral("+KI"));  // still in hand, as after any wrong square
    pressAt(2, 4);                                   // no check at all
    QCOMPARE(w_->trainer().misses, 2);
    QCOMPARE(w_->game().tesu, 1);
    QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::RightButton, {}, squarePoint(5, 5));
    QVERIFY(w_->game().held().isEmpty());
    play(QStringLiteral("+0022KI"));
    QVERIFY(w_->trainer().ended);
    QCOMPARE(summaries_.size(), 1);
    QVERIFY(summaries_[0].tsume);
    QVERIFY(summaries_[0].tsume->solved);  // mated by the player's own hand
    QCOMPARE(summaries_[0].firstTry, 0);
    QCOMPARE(summaries_[0].missed.size(), 1);
    QCOMPARE(summaries_[0].missed[0].misses, 2);
}

// A record whose header says nothing is a problem by its moves (checks to a mate), and
// any record with 「詰将棋として出題」; the player attacks even with △ chosen.
void AppDrills::problemByItsMovesOrTheBox() {
    openQuiz(false);
    startProblem(QStringLiteral("variations.kif"));
    QVERIFY(!w_->trainer().drilling);  // an opening: no drill without the box
    control<QAction>(*w_, "m_gototitle")->trigger();
    QVERIFY(control<QFrame>(*w_, "Frame1")->isVisible());
    control<QCheckBox>(*w_, "Check3")->setChecked(true);
    startProblem(QStringLiteral("variations.kif"));
    QVERIFY(w_->trainer().drilling);
    QVERIFY(razo::summarize(w_->game(), w_->trainer()).tsume);
    control<QAction>(*w_, "m_gototitle")->trigger();
    control<QCheckBox>(*w_, "Check3")->setChecked(false);
    startProblem(QStringLiteral("knight-silver-7.kif"), true);
    QVERIFY(w_->trainer().drilling);
    QVERIFY(w_->trainer().userFirst);
    QCOMPARE(guidance()->text(), QStringLiteral("初手、▲の番です。"));
    playOn();
    QVERIFY(summaries_.last().tsume);
    QVERIFY(summaries_.last().tsume->solved);
    QCOMPARE(summaries_.last().tsume->plies, 7);
    QCOMPARE(summaries_.last().tsume->intended, 7);
}

// A problem file with its position and 手数 but no moves is played along the mate
// search's line.
void AppDrills::problemWithoutItsAnswer() {
    const QString text = QString::fromUtf8(fileBytes(problem("rook-promote-or-not-5.kif")));
    const QString bare = text.left(text.indexOf(QStringLiteral("手数----")));
    QVERIFY(putFile(rec() + "/bare.kif", bare.toUtf8()));
    openQuiz(false);
    startProblem(QStringLiteral("bare.kif"));
    QVERIFY(w_->trainer().drilling);
    QCOMPARE(w_->game().lasttesu, 5);
    playOn();
    QVERIFY(summaries_.last().tsume->solved);
    QCOMPARE(summaries_.last().tsume->plies, 5);
}

// A problem file as the player wrote it (作品名, the board, 先手の持駒：金,
// 後手の持駒：残りの駒全部, no moves; 手数：3 or a diagram's 手数＝3), with and without
// the box: played along the mate search's line, the sides named 攻め方 and 玉方 and the
// length said on the documented screen and in the study view.
void AppDrills::problemFileWithoutItsAnswer_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("box");
    for (const char* file : {"no-answer-3.kif", "no-answer-bod-3.kif"}) {
        QTest::addRow("%s", file) << QString::fromLatin1(file) << false;
        QTest::addRow("%s, 詰将棋として出題", file) << QString::fromLatin1(file) << true;
    }
}

void AppDrills::problemFileWithoutItsAnswer() {
    QFETCH(QString, file);
    QFETCH(bool, box);
    openQuiz(box);
    startProblem(file);
    QVERIFY(asked_.isEmpty());
    QVERIFY(w_->trainer().drilling);
    QCOMPARE(w_->game().lasttesu, 3);
    QCOMPARE(control<QLabel>(*w_, "Label4_0")->text(), QStringLiteral("攻め方：3手詰"));
    QCOMPARE(control<QLabel>(*w_, "Label4_1")->text(), QStringLiteral("玉方："));
    w_->findChild<QAction*>(QStringLiteral("m_study"))->trigger();
    const auto* study = w_->findChild<razo::StudyView*>();
    QVERIFY(study);
    QVERIFY(study->findChildren<QLabel*>().size() > 0);
    QStringList labels;
    for (const QLabel* l : study->findChildren<QLabel*>()) labels << l->text();
    QVERIFY2(labels.contains(QStringLiteral("▲攻め方：3手詰")), qPrintable(labels.join(u'|')));
    QVERIFY(labels.contains(QStringLiteral("△玉方：")));
    w_->findChild<QAction*>(QStringLiteral("m_study"))->trigger();  // back to 標準 to play
    playOn();
    QVERIFY(summaries_.last().tsume->solved);
    QCOMPARE(summaries_.last().tsume->plies, 3);
}

// The boxes shape the quiz only: greyed in 並べ, and kept in the options file.
void AppDrills::boxesWaitForTheQuizAndAreKept() {
    open();
    QCheckBox* tsume = control<QCheckBox>(*w_, "Check3");
    QCheckBox* variations = control<QCheckBox>(*w_, "Check4");
    QCOMPARE(tsume->text(), QStringLiteral("詰将棋として出題"));
    QCOMPARE(variations->text(), QStringLiteral("変化も出題"));
    QVERIFY(!tsume->isEnabled() && !variations->isEnabled());
    control<QRadioButton>(*w_, "Option6")->click();
    QVERIFY(tsume->isEnabled() && variations->isEnabled());
    tsume->setChecked(true);
    variations->setChecked(true);
    QVERIFY(QFile::copy(problem("variations.kif"), rec() + "/variations.kif"));
    control<razo::TitlePanel>(*w_, "Frame1")->refreshFiles();
    start(QStringLiteral("variations.kif"), false, false, QStringLiteral("0"));
    // With both boxes the tsume box wins: the record is taken as a problem.
    QVERIFY(w_->trainer().drilling);
    QVERIFY(razo::summarize(w_->game(), w_->trainer()).tsume);
    QVERIFY(!razo::summarize(w_->game(), w_->trainer()).coverage);
    finish();
    QSettings options(tmp_.filePath(QStringLiteral("razo-options.ini")), QSettings::IniFormat);
    QCOMPARE(options.value("trainer/tsume").toString(), QStringLiteral("true"));
    QCOMPARE(options.value("trainer/variations").toString(), QStringLiteral("true"));
    open();
    QVERIFY(control<QCheckBox>(*w_, "Check3")->isChecked());
    QVERIFY(control<QCheckBox>(*w_, "Check4")->isChecked());
}

// With the training log, a line played to its end is kept by its key and chooses the
// next window's line; each drilled answer is its own item, by position and move.
void AppDrills::variationsKeptInTheLog() {
    const QString logFile = tmp_.filePath(QStringLiteral("drill-log.sqlite"));
    QFile::remove(logFile);
    QStringList played;
    for (int run = 0; run < 2; ++run) {
        open();
        w_->setLogPath(logFile);
        QCoreApplication::processEvents();
        QVERIFY(w_->trainingLog()->log().isOn());
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return false;
        });
        control<QRadioButton>(*w_, "Option6")->click();
        control<QCheckBox>(*w_, "Check4")->setChecked(true);
        startProblem(QStringLiteral("variations.kif"));
        QVERIFY(w_->trainer().drilling);
        playOn();
        for (const razo::LineCoverage::Line& l : summaries_.last().coverage->lines)
            if (l.now) played << l.name;
        razo::store::TrainingLog& log = w_->trainingLog()->log();
        QVERIFY(log.flush());
        const razo::TreeLines lines(razo::buildGameTree(w_->trainer().asLoaded));
        QStringList keys;
        for (int l = 0; l < lines.count(); ++l) keys << lines.key(l);
        const std::vector<razo::LineSeen> seen = log.linesSeen(keys);
        QCOMPARE(int(seen.size()), 4);
        int through = 0;
        for (const razo::LineSeen& s : seen) through += s.times;
        QCOMPARE(through, run + 1);
        // The first move asked is an item of its own.
        razo::Position start = *razo::positionFromGame(w_->trainer().asLoaded).position;
        const razo::MoveParse first = razo::moveFromString(start, w_->game().moves[1]);
        QVERIFY(first.move);
        QVERIFY(log.drillItem(razo::drillKey(start, *first.move)));
        finish();
    }
    // The second window has a fresh memory: only the log can have sent it elsewhere.
    QCOMPARE(played.size(), 2);
    QCOMPARE(played[0], QStringLiteral("本譜"));
    QVERIFY(played[1] != played[0]);
}

QTEST_MAIN(AppDrills)
#include "test_app_drills.moc"
