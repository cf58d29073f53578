#pragma once
// Reading the lines a USI engine prints while it searches. Pure functions over one
// line, so the reader can be fuzzed and tested without a process.
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/score.h"

namespace razo {

// One "info" line. Fields the line does not carry (or carries unreadably) stay -1 or
// empty; a line with neither a score nor a pv is still an info line (depth, currmove...).
struct UsiInfo {
    int depth = -1;
    int seldepth = -1;
    int multipv = 1;  // lines without "multipv" speak of the best line
    int64_t nodes = -1;
    int64_t nps = -1;
    int64_t timeMs = -1;
    std::optional<Score> score;  // the side to move's point of view, as the engine prints it
    QStringList pv;              // USI move texts, unchecked
    QString string;              // "info string ...": free text, kept for the log
    // A score was printed but does not read ("score cp", "score mate x", a number past
    // 64 bits): the engine is not speaking USI, and what it says is not to be trusted.
    bool unreadable = false;
};

// The info line, or nothing when the line is not one ("info" must be the first word).
std::optional<UsiInfo> parseInfoLine(QStringView line);

struct UsiBestMove {
    QString move;    // USI text, or "resign" / "win"
    QString ponder;  // empty when none
};
// The bestmove line, or nothing when the line is not one or names no move.
std::optional<UsiBestMove> parseBestMoveLine(QStringView line);

// One "option name N type T [default D] [min A] [max B] [var V]..." line of the handshake.
// The name may hold spaces ("Skill Level"); min and max are kept when they read.
struct UsiOptionDecl {
    QString name;
    QString type;  // spin, check, combo, button, string, filename
    std::optional<int64_t> min, max;
};
std::optional<UsiOptionDecl> parseOptionLine(QStringView line);

// Engines may print any length; a pv longer than this is cut (the tail is of no use).
inline constexpr int kMaxPvMoves = 64;

}  // namespace razo
