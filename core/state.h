#pragma once
// The one game being replayed, as plain data. The window owns one Game; every test
// makes its own. Names follow the shogi words the rest of the program uses.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/extras.h"
#include "core/version.h"

namespace razo {

inline constexpr int kMoveCells = 1529;  // moves(0..1528); cell 0 unused
inline constexpr int kMaxMoves = 1525;   // the loader stops reading after this many

struct Game {
    // ban(file, rank), both 0..10. (0,0) is the held slot: the piece in the user's hand.
    std::array<std::array<QString, 11>, 11> ban{};
    std::array<QString, kMoveCells> moves{};  // record moves as 7-character strings
    int tesu = 0;                        // 手数: the ply to play next (while loading: the next free cell)
    int lasttesu = 0;                    // number of moves in the loaded record
    std::optional<int> userside;         // 0 first player, 1 second player; unset until a start
    std::optional<int> reverse;          // 0 normal, 1 first player at the top; unset until a start
    std::array<QStringList, 2> list1{};  // stand lists List1(0) right, List1(1) left

    // Loader results handed to the start command.
    QString sente = QStringLiteral("先手");
    QString gote = QStringLiteral("後手");
    QString teban = QStringLiteral("+");  // side that moves first
    int komacount = 0;                    // pieces counted while loading (40 = even game)
    QString lastfile;                     // file name of the last record that loaded
    RecordExtras extras;                  // result, comments … of the loaded record

    // Training loop.
    int waitx = 50, waity = 50;  // target square; (50,50) locked, (0,0) drop awaited
    QString msg;                 // standing request text
    QString label2;              // what the guidance label shows now
    double wait = 0;             // pause before a reply, milliseconds
    int mx = 0, my = 0;          // square under the pointer, 99 when off the board

    QString apptitle = QStringLiteral("razo");
    QString appver = QStringLiteral(RAZO_VERSION);  // from project() in CMakeLists.txt

    QString& held() { return ban[0][0]; }
    const QString& held() const { return ban[0][0]; }
    int rev() const { return reverse.value_or(0); }
    int side() const { return userside.value_or(0); }
};

// Writes the 40 pieces of the standard starting position; touches nothing else.
void banSetStart(Game& st);

// Empties the moves the last record left, keeping their buffers for the next one.
// Every reader writes moves from 1 on without a gap, so the filled cells are a prefix
// and the first empty cell ends them; a game is read for every record, and most of
// the 1528 cells are never used.
inline void clearMoves(Game& st) {
    st.moves[0].clear();
    for (int i = 1; i < kMoveCells && !st.moves[size_t(i)].isEmpty(); ++i) st.moves[size_t(i)].truncate(0);
}

}  // namespace razo
