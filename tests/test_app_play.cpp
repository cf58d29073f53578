// Whole real records (a lance-handicap game by hand, an even game by advancing) played through the real
// window: every move by hand with pointer moves, presses and stand clicks, and the advance button from start
// to end. The final position must be the one the record itself leads to.
#include <QTest>
#include <algorithm>

#include "core/komamove.h"
#include "core/pieces.h"
#include "core/formats/record.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

// Both records are checked to exist in initTestCase. Each test copies its record into the record
// folder under a short name, so start() finds it by that name.
const QString kHandRecord = QStringLiteral(RAZO_TESTDATA "/csa/sunfish4/learn__pro10__kifu25654.csa");
const QString kAdvanceRecord = QStringLiteral(RAZO_TESTDATA "/csa/sunfish4/learn__pro10__kifu10616.csa");

// The record replayed by the core alone, with the same side and orientation.
razo::Game reference(const QString& path, bool second, bool reversed) {
    // The expected result comes from the core alone, with no window. The record is loaded with the
    // same second and reversed flags the test gives start(), then played to its last move, so
    // board and stands can be compared square by square.
    razo::Game g;
    const QFileInfo fi(path);
    razo::loadRecord(g, fi.absolutePath(), fi.fileName(), {second, reversed});
    razo::playToEnd(g);
    return g;
}

// Takes the list by value and sorts that copy. Two stands then compare equal when they hold the
// same pieces, whatever order the pieces were added in.
QStringList sorted(QStringList l) {
    std::sort(l.begin(), l.end());
    return l;
}

// Collects each row's text in display order, so a list box can be compared with the game's stand
// list entry by entry.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

class AppPlay : public QObject, public Scene {
    Q_OBJECT

    // Screen square of board square (file, rank) in the window's current orientation.
    void pressSquare(int file, int rank) {
        // When rev() is 1 the board is drawn turned, so board square (f, r) is pressed at (10-f,
        // 10-r). For example, 77 is pressed at 33.
        if (w_->game().rev() == 1) pressAt(10 - file, 10 - rank);
        else pressAt(file, rank);
    }
    // Clicks the last entry equal to item in whichever stand list holds it.
    bool clickStand(const QString& item) {
        // Searches List1_0 first, then List1_1, and clicks the centre of the last exact match. It
        // returns false when neither list holds the piece, so the caller's QVERIFY2 can name it.
        for (int n = 0; n < 2; ++n) {
            const auto found =
                control<QListWidget>(*w_, "List1_" + QString::number(n))->findItems(item, Qt::MatchExactly);
            if (found.isEmpty()) continue;
            QListWidgetItem* it = found.last();
            QTest::mouseClick(
                control<QListWidget>(*w_, "List1_" + QString::number(n))->viewport(), Qt::LeftButton, {},
                control<QListWidget>(*w_, "List1_" + QString::number(n))->visualItemRect(it).center());
            return true;
        }
        return false;
    }
    // Checks all 81 squares against the reference. The stands are compared as sorted lists. Each
    // list box must show its game list in the game's own order. Nothing may still be held.
    void compareWithReference(const QString& path, bool second, bool reversed) {
        const razo::Game ref = reference(path, second, reversed);
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r)
                QVERIFY2(w_->game().ban[f][r] == ref.ban[f][r],
                         qPrintable(QStringLiteral("square %1%2").arg(f).arg(r)));
        for (int n = 0; n < 2; ++n) {
            QCOMPARE(sorted(w_->game().list1[n]), sorted(ref.list1[n]));
            QCOMPARE(items(control<QListWidget>(*w_, "List1_" + QString::number(n))),
                     w_->game().list1[n]);  // the list boxes show the state
        }
        QVERIFY(w_->game().held().isEmpty());
    }

private slots:
    // Fails the whole run at once if a test record is missing, instead of failing later inside a
    // copy.
    void initTestCase() { QVERIFY(QFile::exists(kHandRecord) && QFile::exists(kAdvanceRecord)); }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    void wholeRecordByHand_data() {
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("first player, normal") << false << false;
        QTest::newRow("first player, reversed") << false << true;
        QTest::newRow("second player, normal") << true << false;
        QTest::newRow("second player, reversed") << true << true;
    }
    void wholeRecordByHand() {
        QFETCH(bool, second);
        QFETCH(bool, reversed);
        QVERIFY(QFile::copy(kHandRecord, rec() + "/pro.csa"));
        open();
        start(QStringLiteral("pro.csa"), second, reversed, QStringLiteral("0"));
        // A hidden Frame1 means the title panel is gone and the game is on the board.
        QVERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
        QCOMPARE(w_->game().rev(), reversed ? 1 : 0);

        int played = 0;
        // Loops while waitx is not 50, the state in which the end-of-record checks below are made.
        // The 200 cap stops a hang, and the count checks then fail.
        while (w_->game().waitx != 50 && played < 200) {
            // Each move code is laid out as side, from-square, to-square, piece. For example,
            // "+7776FU" picks up at 77 and puts down at 76. A from-square of "00" is a drop from
            // the stand.
            const QString m = w_->game().moves[w_->game().tesu];
            QVERIFY2(control<QLabel>(*w_, "Label2")->text().endsWith(QStringLiteral(")を指してください。")),
                     qPrintable(control<QLabel>(*w_, "Label2")->text()));
            QVERIFY(w_->game().msg.contains(razo::movename(m).mid(3)));  // the piece named
            if (m.mid(1, 2) == u"00") {
                // For a drop, the side sign and the piece code are joined and turned into the
                // stand's kanji text. The last two characters of the code are the piece.
                const QString wanted = razo::code2kanji(m.left(1) + m.mid(5, 2));
                QVERIFY2(clickStand(wanted), qPrintable(wanted));
            } else {
                pressSquare(m.mid(1, 1).toInt(), m.mid(2, 1).toInt());
            }
            // After the first press, a piece is held as a three-character code such as "+FU". The
            // second press, on the destination, must empty it.
            QVERIFY2(w_->game().held().size() == 3, qPrintable(m));
            QVERIFY(control<QLabel>(*w_, "Label2")
                        ->text()
                        .startsWith(razo::code2kanji(w_->game().held()) + "を持った。"));
            pressSquare(m.mid(3, 1).toInt(), m.mid(4, 1).toInt());
            QVERIFY2(w_->game().held().isEmpty(), qPrintable(m));
            ++played;
        }
        // No message box may appear during the whole game.
        QVERIFY2(w_->modal().shown().isEmpty(), qPrintable(w_->modal().shown().join(u'\n')));
        const int last = w_->game().lasttesu;
        QCOMPARE(last, 103);
        QVERIFY(control<QLabel>(*w_, "Label2")
                    ->text()
                    .endsWith(QStringLiteral("まで、103手でこの棋譜は終了となります。お疲れ様でした。")));
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(),
                 razo::movename(w_->game().moves[last]) +
                     "まで、103手でこの棋譜は終了となります。お疲れ様でした。");
        // A lance handicap: the second player (上手) moves first and plays 52 of the 103.
        QCOMPARE(played, second ? 52 : 51);
        compareWithReference(kHandRecord, second, reversed);
        // The name labels swap places with the orientation. The label at index reversed?1:0
        // belongs to 下手 and the other one to 上手.
        QCOMPARE(nameLabel(*w_, reversed ? 1 : 0)->text().left(3), QStringLiteral("下手："));
        QCOMPARE(nameLabel(*w_, reversed ? 0 : 1)->text().left(3), QStringLiteral("上手："));
    }

    void advanceToTheEnd() {
        QVERIFY(QFile::copy(kAdvanceRecord, rec() + "/long.csa"));
        open();
        start(QStringLiteral("long.csa"), false, false, QStringLiteral("0"));
        int clicks = 0;
        // Command3 is the advance button. The counts expect 83 clicks for 165 plies, which is 82
        // two-ply steps and a final single move.
        while (w_->game().waitx != 50 && clicks < 200) {
            QTest::mouseClick(control<QPushButton>(*w_, "Command3"), Qt::LeftButton);
            ++clicks;
        }
        QCOMPARE(w_->game().lasttesu, 165);
        QCOMPARE(clicks, 83);
        QVERIFY(w_->modal().shown().isEmpty());
        QVERIFY(control<QLabel>(*w_, "Label2")
                    ->text()
                    .endsWith(QStringLiteral("まで、165手でこの棋譜は終了となります。お疲れ様でした。")));
        const razo::Game ref = reference(kAdvanceRecord, false, false);
        // Unlike the by-hand test, the stands here are compared unsorted: advancing must gather
        // the captured pieces in exactly the reference's order.
        for (int n = 0; n < 2; ++n) QCOMPARE(w_->game().list1[n], ref.list1[n]);  // same road, same order
        compareWithReference(kAdvanceRecord, false, false);
    }
};

QTEST_MAIN(AppPlay)
#include "test_app_play.moc"
