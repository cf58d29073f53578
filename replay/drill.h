#pragma once
// A drill over a record, beside the plain quiz: a tsume problem where any mate is right
// (replay/tsume_drill.h), or the record's variations drilled line by line
// (replay/variations.h). The trainer asks the drill at a few fixed points (after the
// record is read, for a move other than the record's, after each move, at the end);
// a game without a drill is the plain quiz, unchanged.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/drill.h"

namespace razo {

struct Game;
struct Trainer;
struct OtherMove;
struct OtherVerdict;

// How a tsume problem ended, for the end text and the summary.
struct TsumeOutcome {
    bool solved = false;  // mated, every move found by the player (none given up)
    int plies = 0;        // the plies played to the mate
    int intended = 0;     // the problem's length: the header's 手数, else the record's
};

// The record's lines in a variation drill, for the summary.
struct LineCoverage {
    struct Line {
        QString name;         // "本譜", or where it leaves the main line: "5手目▲７七角から"
        int through = 0;      // sessions that played it to its end
        bool missed = false;  // a move of it was missed the last time it was played
        bool now = false;     // this session's line
    };
    QList<Line> lines;  // in the record's order, the main line first
    int covered = 0;    // lines played to their end at least once
};

class Drill {
public:
    virtual ~Drill() = default;
    // The record was read and checked (st.moves holds its main line, tr.userFirst its
    // side): the drill may take it on, rewrite the line to play and the player's side.
    // False: not a record for this drill, and the plain quiz goes on.
    virtual bool prepare(Game& st, Trainer& tr) = 0;
    // A legal move other than the line's at the player's turn.
    virtual OtherVerdict judge(const Game& st, const Trainer& tr, const OtherMove& m) = 0;
    // What is shown after the move of ply on the line now played ("" for nothing).
    virtual QString noteAfter(int ply) const = 0;
    // The game reached the end of its line: the line to show under the end text.
    virtual QString finish(const Game& st, const Trainer& tr) = 0;
    virtual std::optional<TsumeOutcome> tsume(const Game& st, const Trainer& tr) const = 0;
    virtual std::optional<LineCoverage> coverage() const = 0;
};

// A drilled move as one item wherever it is asked: the position before it and the move
// (drillKey), and the side that played it (0 first player, 1 second).
struct AskedMove {
    DrillKey key;
    int side = 0;
};
// The move the game asked at ply, on the line it plays (tr.plies, from the start of the
// trainer's tree); none when that line does not play from there.
std::optional<AskedMove> askedMove(const Trainer& tr, int ply);

// The first of drills that takes the record on plays the game (a tsume problem before
// the variations); the others stay out of it.
std::shared_ptr<Drill> firstDrill(std::vector<std::shared_ptr<Drill>> drills);

}  // namespace razo
