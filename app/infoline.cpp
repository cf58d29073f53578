#include "app/infoline.h"

#include <QDir>
#include <memory>

#include "core/formats/kifhead.h"
#include "core/formats/loadany.h"
#include "core/formats/record.h"
#include "core/gametree.h"
#include "core/tsume.h"

namespace razo {

// A deliberately loose pass, independent of the loader: every line is looked at on its
// own, so records the loader would refuse still get a summary. The first "+"/"-" line
// is taken to be the side-to-move line, hence the count starts one lower.
QString infoScan(const QByteArray& bytes) {
    const QStringList lines = splitLines(decodeRecord(bytes));
    int count = 0;
    QString event, sente, gote;
    for (const QString& line : lines) {
        if (line.startsWith(u'+') || line.startsWith(u'-')) ++count;
        if (line.startsWith(QStringLiteral("$EVENT:"))) {
            event = QStringLiteral("【") + line.mid(7) + QStringLiteral("】");
        }
        if (line.startsWith(QStringLiteral("N+"))) sente = line.mid(2);
        if (line.startsWith(QStringLiteral("N-"))) gote = line.mid(2);
    }
    return event + u' ' + sente + QStringLiteral(" - ") + gote + u'(' + QString::number(count - 1) +
           QStringLiteral("手)");
}

// Header lines give the event and the players; a numbered line whose move starts with
// a square or 同 (KIF), or each side mark on a line that starts with one (KI2), is a
// move. Counting stops at the first variation heading, so only the main line counts.
QString kifInfoScan(const QByteArray& bytes) {
    const QString text = decodeRecord(bytes);
    int count = 0;
    std::optional<QString> event, title;
    QString sente, gote;
    eachLine(text, [&](QStringView line, int) {
        if (variationPly(line)) return false;
        const QStringView t = trimBlanks(line);
        if (t.isEmpty() || t.front() == u'*' || t.front() == u'#') return true;
        const auto mark = [](QChar c) {
            return c == u'▲' || c == u'△' || c == u'☗' || c == u'☖' || c == u'▽';
        };
        if (mark(t.front())) {
            for (QChar c : t) count += mark(c) ? 1 : 0;
            return true;
        }
        qsizetype i = 0;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
        if (i > 0 && i < t.size() && isBlank(t[i])) {
            const QStringView body = trimBlanks(t.sliced(i));
            if (!body.isEmpty() && (body.front() == u'同' || body.front().isDigit())) ++count;
            return true;
        }
        for (qsizetype k = 0; k < t.size(); ++k) {
            if (t[k] != u'：' && t[k] != u':') continue;
            const QStringView key = trimBlanks(t.first(k));
            const QString value = trimBlanks(t.sliced(k + 1)).toString();
            if (key == u"棋戦" && !event) event = value;
            else if (key == u"表題" && !title) title = value;
            else if (key == u"先手" || key == u"下手") sente = value;
            else if (key == u"後手" || key == u"上手") gote = value;
            break;
        }
        return true;
    });
    const std::optional<QString>& shown = event ? event : title;
    const QString head = shown ? QStringLiteral("【") + *shown + QStringLiteral("】") : QString();
    return head + u' ' + sente + QStringLiteral(" - ") + gote + u'(' + QString::number(count) +
           QStringLiteral("手)");
}

QString notARecordLine() { return QStringLiteral("棋譜ではありません"); }

QString tsumeInfoLine(const Game& st, const GameTree& tree) {
    QString shown;
    for (const char16_t* key : {u"棋戦", u"表題", u"作品名"}) {
        for (const auto& [k, v] : st.extras.header)
            if (k == QStringView(key) && !v.isEmpty()) {
                shown = v;
                break;
            }
        if (!shown.isEmpty()) break;
    }
    const bool senteAttacks = st.teban != u"-";
    const auto side = [&](bool sente) {
        const QString name = tsumePlayerName(sente ? st.sente : st.gote, sente);
        return tsumeSideWord(sente == senteAttacks) + (name.isEmpty() ? QString() : QStringLiteral("：") + name);
    };
    // The line is made as a file is chosen in the list: the search gets a small budget,
    // and a length it does not reach is left unsaid.
    const int plies = tsumePlies(st.extras, tree, 200'000);
    const QString head = shown.isEmpty() ? QString() : QStringLiteral("【") + shown + QStringLiteral("】");
    return head + u' ' + side(true) + QStringLiteral(" - ") + side(false) + u'(' +
           (plies > 0 ? QString::number(plies) + QStringLiteral("手詰") : QStringLiteral("詰将棋")) + u')';
}

// The file name alone when unchecked (nothing is read); else the scan of
// folder/file, or "FileError!!" when it cannot be read.
QString infoLine(bool checked, const QString& folder, const QString& file) {
    if (!checked) return file;
    QString path = file;
    if (!folder.isEmpty()) {
        const bool hasSep = folder.endsWith(u'/') || folder.endsWith(QDir::separator());
        path = hasSep ? folder + file : folder + u'/' + file;
    }
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes) return QStringLiteral("FileError!!");
    // The loose scan would make " - (-1手)" of a letter or a picture; the loader knows a
    // file with no position and no move for what it is. A record it refuses for any
    // other reason still gets the scan.
    {
        const auto probe = std::make_unique<Game>();
        const LoadResult r = loadAnyBytes(*probe, *bytes, file, LoadOptions{});
        if (r.failed() && r.message == notARecordMessage(file)) return notARecordLine();
        if (!r.failed()) {
            probe->lasttesu = probe->tesu - 1;
            const GameTree tree = buildGameTree(*probe);
            if (isTsumeRecord(probe->extras, tree)) return tsumeInfoLine(*probe, tree);
        }
    }
    const std::optional<RecordFormat> format = formatOfName(file);
    if (format && *format != RecordFormat::Csa) return kifInfoScan(*bytes);
    return infoScan(*bytes);
}

}  // namespace razo
