#pragma once
// Shared by the core tests: records written as text, positions set up by hand.
#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include "core/state.h"

namespace razo::test {

// Lines joined with CR LF and encoded as the traditional record files are.
inline QByteArray sjisRecord(const QStringList& lines) {
    QStringEncoder enc("windows-31j");
    return enc.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The nine rows of the standard starting position.
inline QStringList standardRows() {
    return {
        QStringLiteral("P1-KY-KE-GI-KI-OU-KI-GI-KE-KY"), QStringLiteral("P2 * -HI *  *  *  *  * -KA * "),
        QStringLiteral("P3-FU-FU-FU-FU-FU-FU-FU-FU-FU"), QStringLiteral("P4 *  *  *  *  *  *  *  *  * "),
        QStringLiteral("P5 *  *  *  *  *  *  *  *  * "), QStringLiteral("P6 *  *  *  *  *  *  *  *  * "),
        QStringLiteral("P7+FU+FU+FU+FU+FU+FU+FU+FU+FU"), QStringLiteral("P8 * +KA *  *  *  *  * +HI * "),
        QStringLiteral("P9+KY+KE+GI+KI+OU+KI+GI+KE+KY"),
    };
}

// Cells given as "57+FU" (file, rank, content; content may be empty) applied to st.
inline void putCells(Game& st, const QStringList& cells) {
    for (const QString& c : cells) st.ban[c.at(0).digitValue()][c.at(1).digitValue()] = c.mid(2);
}

// Records whose failure is the record's own fault (or a construct the loader refuses
// on purpose), by path below the corpus folder, with the reason.
inline QHash<QString, QString> expectedCorpusFailures() {
    return {
        {QStringLiteral("jkf-ruby/error_fixtures__csa__xy.csa"),
         QStringLiteral("a deliberately broken move +7Y76FU: the source rank is a letter")},
        {QStringLiteral("sakura/data__sample.csa"),
         QStringLiteral("moves only, no starting position: the first drop finds an empty stand")},
        {QStringLiteral("kifu-for-js/2005_YAMADA_GPS.csa"),
         QStringLiteral("every move line carries several comma-separated columns")},
        {QStringLiteral("shogi-kifu-converter/tsumeshogi.csa"),
         QStringLiteral("P-00AL puts all remaining pieces in hand, which is refused")},
    };
}

// CSA records of the collection whose moves break the way the pieces move, by path
// below the corpus folder, with the start of the message the rules engine gives.
inline const QHash<QString, QString>& expectedImpossibleCsa() {
    static const QHash<QString, QString> known = {
        // The move's piece code is damaged.
        {QStringLiteral("jkf-ruby/error_fixtures__csa__piece01.csa"),
         QStringLiteral("1手目 ▲７六: 指せない手です。駒の種類を読めません")},
        {QStringLiteral("jkf-ruby/error_fixtures__csa__piece02.csa"),
         QStringLiteral("1手目 ▲７六: 指せない手です。駒の種類を読めません")},
        // A move with a square outside the board.
        {QStringLiteral("jkf-ruby/error_fixtures__csa__xy.csa"),
         QStringLiteral("1手目 ▲７六歩: 指せない手です。手の形式が違います。")},
        // The bishop jumps the knight that has just come to ７七.
        {QStringLiteral("shogiboardq/tests__fixtures__test_various_pieces.csa"),
         QStringLiteral("11手目 ▲５五角: 指せない手です。その駒はそこへ動けません。")},
        // The moves start from a position the record does not set up.
        {QStringLiteral("sakura/data__sample.csa"),
         QStringLiteral("1手目 ▲７六歩: 指せない手です。移動元に駒がありません。")},
    };
    return known;
}

// Records in an encoding the loader does not read (it reads UTF-8 and Shift-JIS).
inline QHash<QString, QString> expectedUndecodable() {
    // The one EUC-JP record of the collection is read as EUC-JP now (see
    // test_core_encoding); none is left that no encoding reads cleanly.
    return {};
}

}  // namespace razo::test
