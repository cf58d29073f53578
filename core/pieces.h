#pragma once
// The three text forms of a piece (signed code, stand item, kanji name) and move text.
#include <QString>

namespace razo {

inline const QString kSenteMark = QStringLiteral("▲");
inline const QString kGoteMark = QStringLiteral("△");

// Signed or bare piece code to stand item or kanji name (+FU -> ▲歩, RY -> 竜).
QString code2kanji(const QString& s);
// Stand item to signed code (▲歩 -> +FU); only the seven kinds a stand can hold.
QString kanji2code(const QString& s);
// Record move (optionally preceded by 同) to its Japanese text (+7776FU -> ▲７六歩).
QString movename(const QString& s);
// Unpromoted form of a two-letter code (RY -> HI); other codes unchanged.
QString demote(const QString& code);
// "▲" for "+", "△" for anything else.
QString sideMark(const QString& sign);

}  // namespace razo
