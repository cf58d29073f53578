// The games 成績 lists, read back from a real log file: the steps of a review session
// are one entry, games without an answer are left out.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::result;

class TestStoreLists : public QObject {
    Q_OBJECT
private slots:
    void reviewStepsListedAsOneSession_data();
    void reviewStepsListedAsOneSession();
};

void TestStoreLists::reviewStepsListedAsOneSession_data() {
    // A script of games, "; " between them: an optional pause in minutes after the last
    // answer so far ("+300m"), the mode (P 並べ, Q 出題, R 復習), the record and the side
    // ("b1": record b, second player), the number of answers (a minute apart). The
    // expected list is newest first: mode, answers, the records, "both" for both sides.
    // clang-format off
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("listed");
    QTest::newRow("steps over two records and both sides")
        << "R a0 2; R b1 1" << "review 3 a+b both";
    QTest::newRow("a record shown once more at the end") << "R a0 1; R b0 1; R a0 1" << "review 3 a+b";
    QTest::newRow("sessions hours apart") << "R a0 1; +300m R a0 2" << "review 2 a; review 1 a";
    QTest::newRow("just within the pause a session allows") << "R a0 1; +29m R b0 1" << "review 2 a+b";
    QTest::newRow("just beyond it") << "R a0 1; +31m R b0 1" << "review 1 b; review 1 a";
    QTest::newRow("another game between") << "R a0 1; Q b0 1; R a0 1" << "review 1 a; quiz 1 b; review 1 a";
    QTest::newRow("games are never joined") << "Q a0 1; Q a0 2; P b1 1" << "replay 1 b; quiz 2 a; quiz 1 a";
    QTest::newRow("nothing answered, nothing listed") << "Q a0 0; +300m R b0 0; R a1 0" << "";
    QTest::newRow("a session named after its first answered record")
        << "R a0 0; R b1 2; R c1 0" << "review 2 b";
    // clang-format on
}

void TestStoreLists::reviewStepsListedAsOneSession() {
    QFETCH(QString, script);
    QFETCH(QString, listed);
    QTemporaryDir dir;
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(dir.filePath(QStringLiteral("razo-log.sqlite"))), QString());
    const QHash<QChar, Mode> modes{{u'P', Mode::Replay}, {u'Q', Mode::Quiz}, {u'R', Mode::Review}};
    for (const QString& game : script.split(QStringLiteral("; "))) {
        QStringList t = game.split(u' ');
        if (t[0].startsWith(u'+')) clock.advance(60 * t.takeFirst().mid(1).chopped(1).toInt());
        QCOMPARE(t.size(), 3);
        const auto id = log.startGame(test::record(t[1].left(1)), modes.value(t[0][0]), t[1].mid(1).toInt());
        QVERIFY(id);
        for (int i = 0; i < t[2].toInt(); ++i) {
            clock.advance(60);
            QVERIFY(log.answer(*id, result(2 * i + 1)).saved);
        }
    }
    QStringList got;
    for (const GamePlayed& g : log.gamesPlayed()) {
        QStringList names;
        for (const QString& p : g.paths) names << QFileInfo(p).baseName();
        QCOMPARE(QFileInfo(g.path).baseName(), names.value(0));
        got << modeName(g.mode) + u' ' + QString::number(g.asked) + u' ' + names.join(u'+') +
                   (g.bothSides ? QStringLiteral(" both") : QString());
    }
    QCOMPARE(got.join(QStringLiteral("; ")), listed);
}

QTEST_MAIN(TestStoreLists)
#include "test_store_lists.moc"
