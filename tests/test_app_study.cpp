// The study view in the real window, offscreen: the menu action opens it on the game
// in progress and remembers the choice; it follows each step with one sound per ply;
// starting a game keeps the sound options of the options file.
#include "study/komaoto.h"
#include "study/movepanel.h"
#include "study/studyboard.h"
#include "study/studyview.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {
struct Counter : razo::SoundListener {
    int put = 0, capture = 0;
    void soundPlayed(razo::PieceSound s, int) override {
        (s == razo::PieceSound::Capture ? capture : put) += 1;
    }
};
}  // namespace

class AppStudy : public QObject, public Scene {
    Q_OBJECT
private slots:
    void switchMidGame();
};

void AppStudy::switchMidGame() {
    QVERIFY(prepare());
    const QString options = razo::optionsPath(ini());
    razo::Options quiet;
    quiet.komaoto = false;
    quiet.komaotoVolume = 30;
    QVERIFY(razo::writeOptions(options, quiet));
    open();
    start("game.csa", false, false, "0");
    QVERIFY(!w_->Frame1->isVisible());
    // Starting saved the panel's options without touching the sound ones.
    QCOMPARE(razo::readOptions(options).komaoto, false);
    QCOMPARE(razo::readOptions(options).komaotoVolume, 30);

    QAction* action = w_->findChild<QAction*>("m_study");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("研究"));
    action->trigger();
    auto* view = w_->findChild<razo::StudyView*>();
    QVERIFY(view && view->isVisible());
    QCOMPARE(action->text(), QStringLiteral("標準"));
    QCOMPARE(razo::readOptions(options).view, 1);
    QCOMPARE(view->panel()->view().lines.size(), 0);
    QVERIFY(!view->sounds().enabled());  // 駒音 off in the options file

    // Beside the game window, so the pointer moves over the documented board reach it.
    view->move(w_->frameGeometry().right() + 20, 0);
    view->sounds().setEnabled(true);
    Counter c;
    view->sounds().addListener(&c);
    pressAt(7, 7);
    QCOMPARE(c.put, 0);  // a lifted piece makes no sound
    pressAt(7, 6);
    // The player's move is shown at once; the reply once the click's handler is done.
    QCOMPARE(view->panel()->view().lines, QStringList{"   1 ▲７六歩"});
    QCOMPARE(c.put, 1);
    QCoreApplication::processEvents();
    // The move and the reply: two plies shown, two pieces heard.
    QCOMPARE(w_->st.tesu, 3);
    QCOMPARE(view->panel()->view().lines, (QStringList{"   1 ▲７六歩", "   2 △３四歩"}));
    QCOMPARE(c.put, 2);
    QCOMPARE(view->board()->position().at(razo::makeSquare(7, 6)), razo::makePiece(razo::Black, razo::Pawn));

    action->trigger();
    QVERIFY(!view->isVisible());
    QCOMPARE(razo::readOptions(options).view, 0);
    finish();
}

QTEST_MAIN(AppStudy)
#include "test_app_study.moc"
