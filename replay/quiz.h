#pragma once
// The trainer around the documented loop: the quiz mode (the request names the ply,
// not the move), hints, per-move results and the summary, going back, starting at a
// later ply and putting a lifted piece back. All state lives in a plain Trainer the
// window owns next to the Game; no widgets here.
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/gametree.h"
#include "core/rules/position.h"
#include "core/state.h"
#include "display/banpicture.h"
#include "replay/drill.h"
#include "replay/replay.h"
#include "replay/ui.h"
#include "store/log.h"

namespace razo {

enum class Mode {
    Replay,  // 並べ: the request names the move (the documented mode)
    Quiz,    // 出題: the request names the ply and the side only
};

// Whether an answered move stands. The record judges at once; a judge that needs time
// (an engine reading the position) answers Pending first and tells the trainer later.
enum class Verdict {
    Pending,   // not judged yet: kept, not passed on
    Accepted,  // the move stands as the answer (the record's move always does)
    Rejected,  // the judge refused it
};

// What an engine made of a move the player chose instead of the record's: evaluations
// from 先手's point of view and the loss for the mover, in centipawns.
struct EngineView {
    QString engine;  // its name
    int recordEval = 0, playedEval = 0, loss = 0;
    QString bestMove;  // USI
};

// One answered user move. Ui::answered receives it once per ply and game, once it is judged.
struct MoveRecord {
    int ply = 0;            // 手数 of the move in the record
    QString move;           // the record's move, "+7776FU"
    QString text;           // standard notation with the side mark, "▲７六歩"
    bool firstTry = false;  // right at the first click: no miss, no hint, not given up
    int misses = 0;         // clicks (and 成/不成 choices) that did not follow the record
    int hints = 0;          // hint rungs used, 0..4
    bool gaveUp = false;    // 「進める」 played it
    qint64 ms = 0;          // from the request to the move, by Trainer::clock
    // 並べ with the guidance on screen at some time while it was asked: the request
    // named the move, so the answer says nothing about remembering it.
    bool shown = false;
    Verdict verdict = Verdict::Accepted;
    // A move other than the record's that a judge accepted ("▲２六歩"): counted as right
    // at the first try; the record's move was then played in its place.
    QString alternative;
    // The player's move that the judge let the game follow (a mate in a tsume problem, a
    // listed variation): move and text name it, and the line went on from it.
    bool followed = false;
    // The engine's view of the player's move, when an engine judged one for this answer.
    std::optional<EngineView> engine;
};

// Whether an answer may create or move a review item. A move shown to the player never
// does; any other answer goes by its result (a miss, a hint or 「進める」 makes an
// item, a first-try answer moves a due one up). So in 並べ only a move asked with the
// guidance hidden counts, and only a miss or 「進める」 there creates an item.
bool schedulesReview(const MoveRecord& m);

// The figures shown at the end of a game (or when it is left early).
struct Summary {
    QString file;             // the record's file name
    bool complete = false;    // the record was played to its end
    int asked = 0;            // moves answered
    int firstTry = 0;         // of those, right at the first try
    int firstTryPercent = 0;  // rounded; 0 when nothing was asked
    int hints = 0;            // hint rungs used over all moves
    int hintedMoves = 0;      // moves on which a hint was used
    int gaveUp = 0;
    qint64 totalMs = 0;
    qint64 averageMs = 0;      // totalMs / asked, 0 when nothing was asked
    QList<MoveRecord> missed;  // the moves not right at the first try, in ply order
    QList<MoveRecord> alternatives;  // right with a move other than the record's, in ply order
    QString stopNote;          // the record was cut short before a move that cannot be played
    std::optional<TsumeOutcome> tsume;     // a tsume problem: solved, in how many plies
    std::optional<LineCoverage> coverage;  // a variation drill: the record's lines
};

// What the hint ladder and the promotion choice need to know about a record move.
struct PlyInfo {
    QString text;              // "▲７六歩", "△７七同角"; empty when the move cannot be played
    PieceType piece = NoType;  // the moving piece before the move, or the kind dropped
    bool drop = false;
    int from = 0, to = 0;  // file*10+rank; from is 0 for a drop
    bool promote = false;  // the record promotes here
    bool choice = false;   // promoting and not promoting are both legal here
    Move move;             // the move itself, as the rules engine plays it
};

// The Game fields the loop changes, as they were when a request was made.
struct Snapshot {
    std::array<std::array<QString, 11>, 11> ban{};
    std::array<QStringList, 2> list1{};
    int tesu = 0, waitx = 50, waity = 50;
    QString msg, label2;
    int framed = 0;  // the ply whose destination carries the last-move frame, 0 none
};

// A legal move other than the record's, made by the player while a judge of such moves
// is set (Trainer::judgeOther).
struct OtherMove {
    int ply = 0;
    Move move;
    QString text;     // standard notation with the side mark, "▲２六歩"
    Position before;  // the position it was made in
};

// What becomes of such a move.
struct OtherVerdict {
    enum Kind {
        Wrong,    // a miss, as any wrong click
        Pending,  // not judged yet: input waits for trainerOtherVerdict
        Accept,   // as good as the record's: counted right, the record's move is played
        Follow,   // right, and the game goes on from it along `line`
    } kind = Wrong;
    QString note;      // Accept and Follow: said above the reply
    // Follow: the moves from this ply on, the player's first, each legal after the one
    // before; the line is cut at a move that is not.
    std::vector<Move> line;
};

struct Trainer {
    // Chosen before a game.
    Mode mode = Mode::Replay;
    bool standardNotation = false;  // the documented mode names moves in standard notation
    bool guidanceHidden = false;    // the guidance is hidden (「x」): a wrong click is framed
    std::function<qint64()> clock;  // milliseconds; empty: the system clock
    // The verdict on each answered move; empty: Accepted at once. A Pending answer waits
    // in records for trainerVerdict and the game goes on meanwhile.
    std::function<Verdict(const MoveRecord&)> judge;
    // The quiz mode's judge of a legal move other than the record's; empty: every such
    // move is wrong and only the record's piece can be lifted (the documented quiz).
    std::function<OtherVerdict(const Game&, const Trainer&, const OtherMove&)> judgeOther;
    // Said once the move asked at a ply is revealed (found, shown by the last hint, or
    // given up), never before: a judge's account of a miss.
    QMap<int, QString> revealNotes;
    // A drill offered for the quiz (replay/drill.h): it takes the game on when it accepts
    // the record at the start (drilling), and then judges moves before judgeOther does.
    std::shared_ptr<Drill> drill;
    bool drilling = false;

    // The game in progress (set by startTraining).
    StartInput input;          // to play the same record again
    store::RecordInfo record;  // the record as it was read for this start, for the log
    Game asLoaded;           // the game as the start read it, before any move
    // The record's moves as the start read them, once: the tree every view, drill and
    // check of this game takes (a drill's question set up on its own position has its own).
    std::shared_ptr<const GameTree> tree = std::make_shared<const GameTree>();
    QVector<PlyInfo> plies;  // index = ply; sized lasttesu + 1
    QList<int> only;         // quiz plies asked, ascending; empty: every user move
    bool userFirst = true;   // the user plays the odd plies
    int framed = 0;          // ply whose destination is framed on the board, 0 none
    bool ended = false;      // the record has ended (the summary was offered)
    // The user's move is on screen and the reply waits for the pause to end (Ui::after):
    // every input is dropped until it is played.
    bool pausing = false;
    // The ply answered in 並べ whose record waits for the reply, 0 none (trainerSettle).
    int answerDue = 0;
    std::vector<Snapshot> history;  // one per request, the current one last
    // Where and why the game stops early: the record goes on with a move that cannot be
    // played. Empty for a record played to its own end.
    QString stopNote;
    QList<MoveRecord> records;  // answered moves of this game, in answer order
    // A move other than the record's waiting for the judge: every input waits too.
    struct PendingOther {
        OtherMove move;
        int file = 0, rank = 0;  // where it was put down
    };
    std::optional<PendingOther> pendingOther;
    // How the answer being recorded came about (set just before it is, cleared per move).
    QString answerAlternative;
    bool answerFollowed = false;
    std::optional<EngineView> answerEngine;  // the first judged move of the one asked now

    // The move asked now.
    int misses = 0;
    int hintRung = 0;  // 0..4
    qint64 askedAt = 0;
    bool guidanceSeen = false;  // the guidance was on screen at some time since the request
    struct Lift {
        enum Kind { None, Board, Stand } kind = None;
        int file = 0, rank = 0;  // Board: the square it came from
        int n = 0, row = 0;      // Stand: the list and row it came from
        bool operator==(const Lift&) const = default;
    } lift;
    // A wrong piece just chosen (on the board or a stand, as a Lift says where): the
    // click after it, on it again or on the square it was meant for, is the same
    // wrong idea and no second miss.
    Lift wrongPick;
};

// The start command in either mode. in.startPly is the 開始手数 entry ("" = 1): the moves
// before it are played at once and the first request is at that ply, or the next one
// when the other side plays it. in.only (quiz mode) limits the plies asked; the moves
// between them are played at once. Errors are said through ui and nothing starts.
StartResult startTraining(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const StartInput& in,
                          Names& names);
// A left press on the board at st.mx/st.my.
void trainerPress(Game& st, Trainer& tr, Picture& pic, const Ui& ui);
// A click on stand list n, row selected (-1 none).
void trainerStandClick(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int n, int row);
// 「進める」: the documented advance; in quiz mode the move counts as given up.
void trainerAdvance(Game& st, Trainer& tr, Picture& pic, const Ui& ui);
// Esc or a right press: a lifted piece goes back where it came from.
void trainerPutBack(Game& st, Trainer& tr, Picture& pic, const Ui& ui);
// 「ヒント」: one rung more of the ladder for the move asked now (quiz mode).
void trainerHint(Game& st, Trainer& tr, Picture& pic, const Ui& ui);
// 「戻る」: takes back the user's last move and the reply to it.
void trainerBack(Game& st, Trainer& tr, Picture& pic, const Ui& ui);
// 「x」 and 「<」: the guidance hidden or shown again, in the middle of a move too.
void trainerHideGuidance(Trainer& tr, bool hidden);
// The same from the game screen: when the guidance comes back in 並べ while a piece other
// than the record's is in hand (lifted while the coach judged the player's own moves), that
// piece goes back where it came from. True when a piece went back.
bool trainerSetGuidance(Game& st, Trainer& tr, Picture& pic, const Ui& ui, bool hidden);
// The program ends now: an answer that waits for the reply's pause is recorded at once,
// so the log keeps it (a later record of the same ply is a no-op).
void trainerSettle(Game& st, Trainer& tr, const Ui& ui);
// Leaving a game through the menu: shows the summary of a quiz game with answers.
void trainerLeave(Game& st, Trainer& tr, const Ui& ui);

// The judge's verdict on the pending answer at ply, told later: the answer is passed to
// Ui::answered now. False (and nothing done) when no answer at ply waits for one or v
// is Pending.
bool trainerVerdict(Trainer& tr, const Ui& ui, int ply, Verdict v);

// The judge's verdict on the other move pending at ply (Trainer::judgeOther returned
// Pending): carried out as if it had been given at once. False, with nothing done, when
// no move waits at ply or v is Pending.
bool trainerOtherVerdict(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int ply, const OtherVerdict& v);

// The figures of the answers so far.
Summary summarize(const Game& st, const Trainer& tr);
// 「間違えた手をもう一度」: the same record in quiz mode asking only the missed plies.
// NoFile when there is nothing to ask again.
StartResult retryMissed(Game& st, Trainer& tr, Picture& pic, const Ui& ui, Names& names);

}  // namespace razo
