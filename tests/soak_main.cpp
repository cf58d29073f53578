// razo-soak EVENTS [SEED]: a seeded monkey on the real window. It starts real records
// (the collection beside the repository, or tests/data/csa) with random sides and
// orientations and throws pointer moves, presses, stand clicks, "進める" and
// "タイトルへ戻る" at the game. After every event the pieces of a consistent record
// (board, both stands and the hand) must still add up to what the game began with,
// and the stand list boxes must show the stands.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "app/boardview.h"
#include "app/drives.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "core/komamove.h"
#include "core/formats/record.h"
#include "study/studyboard.h"
#include "study/studystand.h"
#include "study/studyview.h"
#include "test_app_window_support.h"

using winscene::control;
using winscene::standList;

using namespace razo;

namespace {

constexpr int kConsistentWanted = 36;  // records whose moves replay cleanly
constexpr int kDamagedWanted = 6;      // records that end in a message, for variety

int pieceCount(const Game& st) {
    int n = int(st.list1[0].size() + st.list1[1].size()) + (st.held().isEmpty() ? 0 : 1);
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) n += st.ban[f][r].isEmpty() ? 0 : 1;
    return n;
}

// A record is consistent when it loads, has moves, and every move plays without a
// message and without changing the number of pieces.
bool consistent(const QString& path) {
    Game st;
    bool quiet = true;
    const QFileInfo fi(path);
    const LoadResult r = loadRecord(st, fi.absolutePath(), fi.fileName(), {});
    if (r.failed() || st.tesu < 2) return false;
    const int pieces = pieceCount(st);
    st.lasttesu = st.tesu - 1;
    for (int i = 1; i <= st.lasttesu && quiet; ++i) {
        st.tesu = i;
        quiet = komamove(st, st.moves[i]).ok();
        if (pieceCount(st) != pieces) return false;
    }
    return quiet;
}

// Copies a few dozen records of the collection into dest, in a fixed order, and
// returns the names of the consistent ones.
std::set<QString> pickRecords(const QString& corpus, const QString& dest) {
    QStringList all;
    QDirIterator it(corpus, {QStringLiteral("*.csa")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) all << it.next();
    all.sort();
    std::set<QString> good;
    int damaged = 0, n = 0;
    for (const QString& path : all) {
        const bool ok = consistent(path);
        if (ok ? int(good.size()) >= kConsistentWanted : damaged >= kDamagedWanted) continue;
        const QString name =
            QStringLiteral("%1-%2").arg(++n, 3, 10, QLatin1Char('0')).arg(QFileInfo(path).fileName());
        if (!QFile::copy(path, dest + u'/' + name)) continue;
        if (ok) good.insert(name);
        else ++damaged;
        if (int(good.size()) >= kConsistentWanted && damaged >= kDamagedWanted) break;
    }
    return good;
}

// A pixel of Picture1 for each square, per orientation, found through the same
// mapping the widget uses, so the monkey can aim at the square it is asked for.
using SquarePixels = std::map<std::pair<int, int>, QPoint>;
SquarePixels squarePixels(const Picture& pic, int reverse) {
    SquarePixels out;
    Game g;
    g.reverse = reverse;
    for (int y = 0; y < 405; y += 3)
        for (int x = 0; x < 378; x += 3) {
            pointerMove(g, pic, x, y);
            if (g.mx >= 1 && g.mx <= 9 && g.my >= 1 && g.my <= 9 && !out.count({g.mx, g.my}))
                out[{g.mx, g.my}] = QPoint(x + 8, y + 8) + QPoint(1, 1);  // inside, past the border
        }
    return out;
}

class Monkey {
public:
    Monkey(Form1& w, const std::set<QString>& good, quint32 seed) : w_(w), good_(good), rng_(seed) {
        for (int r = 0; r < 2; ++r) pixels_[r] = squarePixels(w_.picture(), r);
    }

    void step(long event) {
        const int k = int(rng_.bounded(100));
        // On the title panel a user mostly starts again; the rest bounces off the panel.
        if (onTitle() && rng_.bounded(2) == 0) newStart();
        else if (k < 30) pointerMove();
        else if (k < 60) press();
        else if (k < 73) standClick();
        else if (k < 95) advance();
        else if (k < 96) flip();
        else if (k < 97) switchView();
        else if (k < 98) toggleGuidance();
        else if (k < 99) gotoTitle();
        else newStart();
        QCoreApplication::processEvents();
        check(event);
    }

    long violations = 0;
    // What reached the game, to show the run did more than bounce off the panel.
    long starts = 0, presses = 0, standClicks = 0, advances = 0, pickUps = 0, ends = 0;

private:
    const Game& game() const { return w_.game(); }
    razo::BoardView* board() const { return control<razo::BoardView>(w_, "Picture1"); }
    QListWidget* files() const { return control<QListWidget>(w_, "File1"); }
    bool onTitle() const { return control<razo::TitlePanel>(w_, "Frame1")->isVisible(); }

    // Whether a point of Picture1 is what the user would hit there (not the panel).
    bool reaches(QWidget* target, const QPoint& local) const {
        QWidget* client = w_.centralWidget();
        QWidget* hit = client->childAt(target->mapTo(client, local));
        return hit && (hit == target || target->isAncestorOf(hit));
    }

    QPoint boardPoint() {
        // One move in three aims at the awaited square or the move's destination, so the
        // pick-up and put-down paths run as often as the hints.
        if (rng_.bounded(3) == 0) {
            const QString m =
                game().tesu >= 1 && game().tesu < kMoveCells ? game().moves[game().tesu] : QString();
            int f = game().waitx, r = game().waity;
            if (rng_.bounded(2) == 0 && m.size() == 7) {
                f = m.at(3).digitValue();
                r = m.at(4).digitValue();
            }
            const auto& px = pixels_[game().rev()];
            const auto found = px.find({f, r});
            if (found != px.end()) return found->second;
        }
        return QPoint(int(rng_.bounded(398)) - 10, int(rng_.bounded(425)) - 10);
    }

    void pointerMove() {
        const QPoint p = boardPoint();
        if (!reaches(board(), p)) return;
        QMouseEvent e(QEvent::MouseMove, p, board()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(board(), &e);
    }

    // The study view when it is the game screen shown, else null.
    razo::StudyView* study() const {
        auto* v = w_.findChild<razo::StudyView*>();
        return v && v->isVisible() ? v : nullptr;
    }

    void studyPress(razo::StudyView* v) {
        int f = int(rng_.bounded(9)) + 1, r = int(rng_.bounded(9)) + 1;
        if (rng_.bounded(3) == 0 && game().waitx >= 1 && game().waitx <= 9 && game().waity >= 1 &&
            game().waity <= 9) {
            f = game().waitx;
            r = game().waity;
        }
        ++presses;
        QTest::mouseClick(v->board(), rng_.bounded(4) == 0 ? Qt::RightButton : Qt::LeftButton, {},
                          v->board()->squareRect(f, r).center());
    }

    void studyStandClick(razo::StudyView* v) {
        razo::StudyStand* s = v->stand(rng_.bounded(2) ? razo::Black : razo::White);
        if (s->entries().isEmpty()) return;
        ++standClicks;
        QTest::mouseClick(s, Qt::LeftButton, {}, s->entryRect(int(rng_.bounded(s->entries().size()))).center());
    }

    void flip() {
        if (rng_.bounded(2) == 0 && study()) return QTest::mouseClick(
            study()->findChild<QPushButton*>(QStringLiteral("studyFlip")), Qt::LeftButton);
        if (control<QAction>(w_, "m_gototitle")->isEnabled())
            w_.findChild<QAction*>(QStringLiteral("m_flip"))->trigger();
    }

    void switchView() { w_.findChild<QAction*>(QStringLiteral("m_study"))->trigger(); }

    void press() {
        if (razo::StudyView* v = study()) return studyPress(v);
        if (rng_.bounded(2) == 0) pointerMove();
        const QPoint p = boardPoint();
        if (!reaches(board(), p)) return;
        ++presses;
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::MiddleButton};
        QTest::mouseClick(board(), buttons[rng_.bounded(4)], {}, p);
    }

    void standClick() {
        if (razo::StudyView* v = study()) return studyStandClick(v);
        QListWidget* list = standList(w_, rng_.bounded(2));
        QPoint p(list->viewport()->width() / 2, list->viewport()->height() - 2);  // below the items
        if (list->count() > 0 && rng_.bounded(5) != 0) {
            QListWidgetItem* item = list->item(int(rng_.bounded(list->count())));
            list->scrollToItem(item);
            p = list->visualItemRect(item).center();
        }
        if (!reaches(list->viewport(), p)) return;
        ++standClicks;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
    }

    void advance() {
        if (razo::StudyView* v = study()) {
            ++advances;
            return QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("studyAdvance")), Qt::LeftButton);
        }
        QPushButton* button = control<QPushButton>(w_, "Command3");
        const QPoint p = button->rect().center();
        if (!reaches(button, p)) return;
        ++advances;
        QTest::mouseClick(button, Qt::LeftButton, {}, p);
    }

    void gotoTitle() {
        if (QAction* back = control<QAction>(w_, "m_gototitle"); back->isEnabled()) back->trigger();
    }

    void toggleGuidance() {
        QPushButton* toggle = control<QPushButton>(w_, "Command4");
        const QPoint p = toggle->rect().center();
        if (reaches(toggle, p)) QTest::mouseClick(toggle, Qt::LeftButton, {}, p);
    }

    // Back to the title when needed, then a random record, side and orientation, wait 0,
    // and one of the three ways to start.
    void newStart() {
        gotoTitle();
        if (files()->count() == 0) return;
        QListWidgetItem* item = files()->item(int(rng_.bounded(files()->count())));
        files()->scrollToItem(item);
        const QPoint at = files()->visualItemRect(item).center();
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, at);
        control<QRadioButton>(w_, rng_.bounded(2) ? "Option2" : "Option1")->click();
        control<QRadioButton>(w_, rng_.bounded(2) ? "Option4" : "Option3")->click();
        control<QLineEdit>(w_, "Text1")->setText(QStringLiteral("0"));
        switch (rng_.bounded(3)) {
        case 0:
            QTest::mouseClick(w_.findChild<QPushButton*>(QStringLiteral("Command6")), Qt::LeftButton);
            break;
        case 1: QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, at); break;
        default: QTest::keyClick(files(), Qt::Key_Return); break;
        }
        if (onTitle()) return;  // the start failed with a message
        ++starts;
        record_ = item->text();
        checked_ = good_.count(record_) > 0;
        baseline_ = pieceCount(game());
    }

    void check(long event) {
        if (!held_ && !game().held().isEmpty()) ++pickUps;
        held_ = !game().held().isEmpty();
        const bool locked = game().waitx == 50 && game().waity == 50;
        if (locked && !locked_ && !onTitle()) ++ends;
        locked_ = locked;
        QStringList faults;
        if (checked_ && !onTitle() && pieceCount(game()) != baseline_)
            faults << QStringLiteral("pieces %1, began with %2").arg(pieceCount(game())).arg(baseline_);
        for (int n = 0; n < 2; ++n)
            if (standList(w_, n)->count() != game().list1[n].size())
                faults << QStringLiteral("List1(%1) shows %2 of %3 entries")
                              .arg(n)
                              .arg(standList(w_, n)->count())
                              .arg(game().list1[n].size());
        // Each stand list sits on its side of the board, whichever way it was turned.
        for (int n = 0; n < 2; ++n)
            for (const QString& item : game().list1[n])
                if (item.startsWith(n == game().rev() ? u'△' : u'▲'))
                    faults << QStringLiteral("List1(%1) holds %2 with the board turned %3")
                                  .arg(n)
                                  .arg(item)
                                  .arg(game().rev());
        if (faults.isEmpty()) return;
        ++violations;
        if (violations <= 10)
            std::printf("violation at event %ld (%s, ply %d): %s\n", event, qPrintable(record_), game().tesu,
                        qPrintable(faults.join(QStringLiteral("; "))));
        // One report per fault: take the current count as the new baseline.
        baseline_ = pieceCount(game());
    }

    Form1& w_;
    const std::set<QString>& good_;
    QRandomGenerator rng_;
    SquarePixels pixels_[2];
    QString record_;
    bool checked_ = false;
    bool held_ = false;
    bool locked_ = true;
    int baseline_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const long events = args.size() > 1 ? args.at(1).toLong(&ok) : 100000;
    if (!ok || events < 0) {
        std::fprintf(stderr, "usage: razo-soak [EVENTS] [SEED]\n");
        return 2;
    }
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : quint32(QDateTime::currentMSecsSinceEpoch());
    std::printf("seed: %u\n", seed);

    QTemporaryDir tmp;
    const QString rec = tmp.filePath(QStringLiteral("rec"));
    if (!tmp.isValid() || !QDir().mkpath(rec)) return 2;
    // The whole collection beside the repository when it is there, else the records
    // kept in the repository.
    QString source = QStringLiteral(RAZO_CORPUS);
    if (!QFileInfo(source).isDir()) {
        std::printf("record collection %s is missing: using tests/data/csa\n", qPrintable(source));
        source = QStringLiteral(RAZO_TESTDATA "/csa");
    }
    const std::set<QString> good = pickRecords(source, rec);
    std::printf("records: %d consistent of %d\n", int(good.size()), int(QDir(rec).count()) - 2);
    if (good.empty()) return 2;

    QDir::setCurrent(rec);  // with no settings file the lists start here
    long crashes = 0, done = 0, violations = 0;
    {
        Form1 w(tmp.filePath(QStringLiteral("rizud.ini")));
        w.modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        w.setPauseHook([](int) {});
        w.show();
        razo::FolderList* folders = control<razo::FolderList>(w, "Dir1");
        if (folders->path() != QDir(rec).absolutePath()) folders->setPath(rec);
        Monkey monkey(w, good, seed);
        for (; done < events; ++done) {
            try {
                monkey.step(done);
            } catch (const std::exception& e) {
                ++crashes;
                std::printf("exception at event %ld: %s\n", done, e.what());
            }
        }
        violations = monkey.violations;
        std::printf(
            "starts: %ld, board presses: %ld, stand clicks: %ld, advances: %ld, "
            "pieces picked up: %ld, records played to the end: %ld\n",
            monkey.starts, monkey.presses, monkey.standClicks, monkey.advances, monkey.pickUps, monkey.ends);
        w.close();
    }
    std::printf("events: %ld\nviolations: %ld\ncrashes: %ld\n", done, violations, crashes);
    std::fflush(stdout);
    return violations == 0 && crashes == 0 ? 0 : 1;
}
