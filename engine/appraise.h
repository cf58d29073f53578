#pragma once
// The coach's judgement of a move other than the record's, from what the engine said:
// as good as the record's move within a margin, or a miss with its cost. Pure: the
// searches are made elsewhere and handed in.
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/position.h"
#include "engine/usiengine.h"

namespace razo {

// The margin a move other than the record's may lose against it and still count as
// right, in centipawns.
inline constexpr int kDefaultMarginCp = 150;

struct AppraisalInput {
    Position before;  // the position the move was asked in
    Move record;      // the record's move
    Move played;      // the player's move
    int prevTo = 0;   // the previous move's destination (file*10+rank) for 同, 0 none
    // The search of the position before the move (MultiPV lines).
    std::optional<AnalysisResult> search;
    // Searches of the positions after the player's and the record's move, for a move
    // that is not among the lines.
    std::optional<AnalysisResult> afterPlayed, afterRecord;
    int marginCp = kDefaultMarginCp;
};

struct Appraisal {
    enum Outcome { Undecided, Accepted, Rejected } outcome = Undecided;
    std::optional<Score> record, played, best;  // 先手's point of view
    int lossCp = 0;         // how much worse than the better of the record's and the best move, for the mover
    QString bestUsi;        // the engine's best move
    QString acceptedNote;   // 「▲２六歩も好手です。実戦は▲７六歩でした。」
    QString revealNote;     // 「▲２六歩 −320、実戦 ▲７六歩 +40、最善 ▲７六歩 △３四歩 …」
};

// What the engine's searches make of the player's move; Undecided while a score of the
// record's or the player's move is missing.
Appraisal appraise(const AppraisalInput& in);

// The score of the move from a search of the position before it (its line) or of the
// position after it (the best line there); 先手's point of view.
std::optional<Score> scoreOfMove(const Move& m, const std::optional<AnalysisResult>& before,
                                 const std::optional<AnalysisResult>& after);

// The score as the mover sees it, in centipawns, a mate as ±(30000 - plies).
int moverCp(const Score& s, Color mover);

}  // namespace razo
