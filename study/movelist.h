#pragma once
// What the study view's move list and comment box show after a number of plies: the
// plies played so far as KIF-style lines, the current one, the record's comment on it
// and the result once the game has reached its end. Nothing of a ply not yet played
// (its move, its comment, a variation starting there) is ever shown: in a quiz it would
// give the answer away.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/gametree.h"

namespace razo {

struct MoveListView {
    QStringList lines;  // one per ply played, then the result line once reached
    int current = -1;   // the line of the last ply played; -1 at the start
    QString comment;    // the record's comment on the current ply (on the start at the start)
    bool commentHeld = false;  // a comment waits until the move asked now is answered
    QString copyText() const { return lines.join(u'\n'); }
};

// The view after `played` plies of the tree's main line (clamped to it). ownSeconds[ply]
// is the player's own time for that ply, when known (-1 or missing: not shown).
MoveListView moveListView(const GameTree& tree, int played, const std::vector<int>& ownSeconds = {});

// "1:05" for 65 seconds; "1:01:05" from an hour on.
QString clockText(int seconds);

}  // namespace razo
