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

// Records in an encoding the loader does not read (it reads UTF-8 and Shift-JIS).
inline QHash<QString, QString> expectedUndecodable() {
    // The one EUC-JP record of the collection is read as EUC-JP now (see
    // test_core_encoding); none is left that no encoding reads cleanly.
    return {};
}

}  // namespace razo::test
