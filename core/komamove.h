#pragma once
// Playing one record move on the board, and keeping a piece stand grouped. Both only
// change the Game and say what happened; showing it is the caller's business.
#include <QString>
#include <QStringList>
#include <array>

#include "core/state.h"

namespace razo {

struct MoveOutcome {
    QStringList messages;          // texts for a message box, in the order they arose
    std::array<bool, 2> stands{};  // stand list n was rewritten
    bool applied = false;          // the move went through to the end
    bool ok() const { return messages.isEmpty(); }
};

// Plays move string mstr (7 characters) for the record: capture onto the capturer's
// stand, drop from the mover's stand. A move that cannot be applied stops where it
// failed, leaving what was done, and names the fault in messages.
MoveOutcome komamove(Game& st, const QString& mstr);

// Regroups stand list n strongest kind first. A foreign entry leaves the list as it
// was and is named in the returned text (empty when all went well).
QString komadaisort(Game& st, int n);

// Puts item on stand list n in its place, as appending it and komadaisort would (the
// same list, the same message).
QString standAdd(Game& st, int n, const QString& item);

// Plays moves 1..lasttesu (lasttesu is set from tesu first, as the start command
// does) with tesu naming each ply. Stops at the first move that has anything to say.
struct PlayOutcome {
    int played = 0;        // moves applied without a message
    QString firstMessage;  // null when every move played
    bool complete() const { return firstMessage.isNull(); }
};
PlayOutcome playToEnd(Game& st);

}  // namespace razo
