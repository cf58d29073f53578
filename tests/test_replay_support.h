/*
 * Shared helpers for the trainer tests that run without a window. Recorder hands out a Ui whose
 * callbacks log each call into its lists and answer promotion choices from a queue. Fixture writes
 * a record into its temporary folder, starts training on it, and then drives presses, stand
 * clicks, hints and stepping through the trainer functions, all on one shared Game, Trainer,
 * Picture and Ui. The trainer reads time from Fixture's clock field, so a test moves time by
 * assigning that field. dump and position flatten a Game into one string that a test can compare.
 */
#pragma once
// The trainer's tests without a window: a recording interface, a game fixture on a
// temporary record file, and the records the tests share.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

#include "display/banpicture.h"
#include "replay/quiz.h"

namespace replaytest {

using namespace razo;

// The nine rows of the usual shogi starting position, which open every record below.
inline const QString kStartRows = QStringLiteral(
    "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\n"
    "P2 * -HI *  *  *  *  * -KA * \n"
    "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\n"
    "P4 *  *  *  *  *  *  *  *  * \n"
    "P5 *  *  *  *  *  *  *  *  * \n"
    "P6 *  *  *  *  *  *  *  *  * \n"
    "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\n"
    "P8 * +KA *  *  *  *  * +HI * \n"
    "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n");

// Bishops traded on 22 and dropped again, a pawn taken: captures and drops on both stands.
inline const QString kTrades =
    kStartRows +
    QStringLiteral(
        "+\n+7776FU\n-3334FU\n+8822UM\n-3122GI\n+0045KA\n-2233GI\n+4534KA\n-3334GI\n+2726FU\n-0055KA\n");

// Eight moves from the start with the first player to move, ending on a gold move by each side.
inline const QString kEight =
    kStartRows +
    QStringLiteral("+\n+7776FU\n-3334FU\n+2726FU\n-8384FU\n+2625FU\n-8485FU\n+6978KI\n-4132KI\n");

inline QRgb kBlue = qRgb(0, 160, 255), kRed = qRgb(230, 20, 20);

struct Recorder {
    QStringList messages, shown;
    QList<int> pauses;
    QList<MoveRecord> answers;
    QList<Summary> summaries;
    std::deque<std::optional<bool>> promotions;  // answers to the 成/不成 choice, in order
    int promotionAsked = 0;
    QList<QPair<int, int>> selected;
    QStringList hintLines;
    Ui ui() {
        Ui u;
        u.message = [this](const QString& t) { messages << t; };
        u.guidance = [this](const QString& t) { shown << t; };
        u.pause = [this](int ms) { pauses << ms; };
        // Each call is counted, whether or not the queue has an answer left.
        u.choosePromotion = [this](int, int) -> std::optional<bool> {
            ++promotionAsked;
            // An empty queue answers std::nullopt, so a test need only queue the choices it cares
            // about.
            if (promotions.empty()) return std::nullopt;
            const auto a = promotions.front();
            promotions.pop_front();
            return a;
        };
        u.answered = [this](const MoveRecord& r) { answers << r; };
        u.showSummary = [this](const Summary& s) { summaries << s; };
        u.selectStand = [this](int n, int row) { selected << qMakePair(n, row); };
        u.hintLine = [this](const QString& t) { hintLines << t; };
        return u;
    }
};

struct Fixture {
    QTemporaryDir dir;
    Game st;
    Trainer tr;
    Picture pic = makePicture();
    Recorder rec;
    // Built from rec, which is declared above it and so is constructed first.
    Ui port = rec.ui();
    Names names;
    qint64 clock = 0;

    explicit Fixture(Mode mode = Mode::Quiz) {
        tr.mode = mode;
        // The trainer reads the fixture's field on each call, so changing clock later moves time.
        tr.clock = [this] { return clock; };
    }
    StartResult start(const QString& record, bool gote = false, const QString& startPly = QString(),
                      const QString& name = QStringLiteral("r.csa")) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(record.toUtf8());
        f.close();
        StartInput in{true, dir.path(), name, QStringLiteral("250"), {gote, false}};
        in.startPly = startPly;
        return startTraining(st, tr, pic, port, in, names);
    }
    void press(int x, int y) {
        st.mx = x;
        st.my = y;
        trainerPress(st, tr, pic, port);
    }
    // Squares are written as file times ten plus rank: 77 presses (7, 7).
    void move(int from, int to) {
        press(from / 10, from % 10);
        press(to / 10, to % 10);
    }
    void stand(int n, const QString& entry) {
        // The row is the entry's index in stand n's list, or -1 when the entry is not there.
        trainerStandClick(st, tr, pic, port, n, int(st.list1[size_t(n)].indexOf(entry)));
    }
    void hint() { trainerHint(st, tr, pic, port); }
    void advance() { trainerAdvance(st, tr, pic, port); }
    void back() { trainerBack(st, tr, pic, port); }
    // The colour of the band just inside square (file, rank)'s frame, normal orientation.
    QRgb inner(int file, int rank) const {
        // Squares are 39 pixels wide and 42 high, with file 9 at the left; file 9, rank 1 gives
        // (15, 32).
        return pic.image.pixel(13 + 39 * (9 - file) + 2, 12 + 42 * (rank - 1) + 20);
    }
};

// Everything the loop may change, in one comparable text.
inline QString dump(const Game& st) {
    QStringList s;
    // Takes in the border cells 0 and 10 as well as the 9 by 9 board.
    for (int f = 0; f <= 10; ++f)
        for (int r = 0; r <= 10; ++r) s << st.ban[size_t(f)][size_t(r)];
    s << st.list1[0].join(u',') << st.list1[1].join(u',') << st.msg;
    s << QString::number(st.tesu) << QString::number(st.waitx) << QString::number(st.waity);
    return s.join(u'|');
}

// Unlike dump, this covers only the playing squares, the stands and the move count, so two
// positions reached by different paths compare equal.
inline QString position(const Game& st) {
    QStringList s;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) s << st.ban[size_t(f)][size_t(r)];
    s << st.list1[0].join(u',') << st.list1[1].join(u',') << QString::number(st.tesu);
    return s.join(u'|');
}

}  // namespace replaytest
