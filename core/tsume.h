#pragma once
// What a KIF header says about a tsume problem: whether the record is one, and the
// defender's hand written as "the rest of the pieces".
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <array>

namespace razo {

// A tsume problem's header: a 作品名 or 手数 line, 詰将棋 in 表題 or 棋戦, or 手合割
// 詰将棋 (as some problem collections write it).
bool isTsumeHeader(const QList<QPair<QString, QString>>& header);

// A hand written as the rest of the set (残りの駒全部, 残り全部, 残りすべて, 残り全て …):
// any value starting with 残り.
bool isRestOfPieces(QStringView value);

// The pieces of a full set (飛2 角2 金4 銀4 桂4 香4 歩18) less those on the board and
// in the other hand, in stand order 飛角金銀桂香歩. board holds CSA codes with their
// sign ("+FU", "-RY"; empty squares empty); a promoted piece counts as its
// unpromoted kind. A kind already used up (a board with more than the set) gets 0.
std::array<int, 7> restOfPieces(const std::array<std::array<QString, 10>, 10>& board,
                                const std::array<int, 8>& otherHand);

}  // namespace razo
