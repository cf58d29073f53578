#include "study/movelist.h"

namespace razo {

QString clockText(int seconds) {
    const int s = qMax(0, seconds);
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
}

MoveListView moveListView(const GameTree& tree, int played, const std::vector<int>& ownSeconds) {
    MoveListView v;
    if (tree.nodes.empty()) return v;
    const std::vector<int> line = tree.mainLine();
    const int n = qBound(0, played, int(line.size()));
    for (int i = 0; i < n; ++i) {
        const MoveNode& node = tree.nodes[size_t(line[size_t(i)])];
        // Numbered and padded as a KIF move line, so the copied list reads as one.
        QString text = QStringLiteral("%1 %2").arg(node.ply, 4).arg(node.text);
        const int own = size_t(node.ply) < ownSeconds.size() ? ownSeconds[size_t(node.ply)] : -1;
        if (node.seconds >= 0 || own >= 0) {
            QStringList times;
            if (own >= 0) times << QStringLiteral("自分 ") + clockText(own);
            if (node.seconds >= 0) times << QStringLiteral("棋譜 ") + clockText(node.seconds);
            text += QStringLiteral("  (") + times.join(QStringLiteral(" / ")) + u')';
        }
        // The record has other moves here: marked as KIF marks a move with variations.
        if (tree.nodes[size_t(node.parent)].children.size() > 1) text += QStringLiteral(" +");
        v.lines << text;
    }
    v.current = n - 1;
    const QStringList& comments = tree.nodes[size_t(n > 0 ? line[size_t(n - 1)] : 0)].comments;
    v.comment = comments.join(u'\n');
    // The result belongs to the end: only once every move of the record is played.
    if (n == int(line.size()) && tree.stoppedAt == 0 && !tree.result.isEmpty())
        v.lines << QStringLiteral("%1 %2").arg(n + 1, 4).arg(tree.result);
    return v;
}

}  // namespace razo
