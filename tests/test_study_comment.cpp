// The comment box under the move list: a comment of any size is shown at once, a
// huge line shortened with 「…」 and the whole text one click away, in a window that
// lays it out in blocks and copies it as the record has it.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "study/movepanel.h"

using namespace razo;

class TestStudyComment : public QObject {
    Q_OBJECT
private slots:
    void shown_data();
    void shown();
    void hugeOneLineCommentIsCutAndWhole();
};

void TestStudyComment::shown_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("shown");
    const qsizetype L = MovePanel::kLongLine, N = MovePanel::kShownChars;
    const QString line(L, u'a');
    const QString longLine = QString(L, u'b') + QStringLiteral("cc");
    QTest::newRow("short") << QStringLiteral("角交換\n次の一手") << QStringLiteral("角交換\n次の一手");
    QTest::newRow("a line just within") << line << line;
    QTest::newRow("many lines within") << QStringList(9, line).join(u'\n') << QStringList(9, line).join(u'\n');
    QTest::newRow("a long line among short ones")
        << QStringLiteral("前\n") + longLine + QStringLiteral("\n後") << QStringLiteral("前\n") + QString(L, u'b') +
                                                                          QStringLiteral("…\n後");
    QTest::newRow("more lines than are shown")
        << QStringList(12, line).join(u'\n')
        << QStringList(9, line).join(u'\n') + u'\n' + QString(N - 9 * L - 9, u'a') + QStringLiteral("…");
    QTest::newRow("short lines past the end of what is shown")
        << QStringList(2 * N / 10, QStringLiteral("一二三四五六七八九")).join(u'\n')
        << QStringList(N / 10, QStringLiteral("一二三四五六七八九")).join(u'\n') + QStringLiteral("\n…");
    // A character outside the basic plane (two UTF-16 units) is never split.
    const QString pair = QStringLiteral("\U0001F600");
    QTest::newRow("a surrogate pair at the cut")
        << QString(L - 1, u'x') + pair + QStringLiteral("yy") << QString(L - 1, u'x') + QStringLiteral("…");
}

void TestStudyComment::shown() {
    QFETCH(QString, comment);
    QFETCH(QString, shown);
    QCOMPARE(MovePanel::shownComment(comment), shown);
    MovePanel panel;
    MoveListView v;
    v.comment = comment;
    panel.setView(v);
    QCOMPARE(panel.commentBox()->toPlainText(), shown);
    QCOMPARE(panel.wholeCommentButton()->isVisibleTo(&panel), shown != comment);
}

// Five megabytes of comment on one line: the box holds a few thousand characters ending
// in 「…」, 「全文を表示」 opens the whole text in blocks no longer than a shown line, and
// 「全文をコピー」 copies it exactly; a short comment then closes the window.
void TestStudyComment::hugeOneLineCommentIsCutAndWhole() {
    QString huge;
    huge.reserve(5'000'000);
    for (int i = 0; huge.size() < 5'000'000; ++i) huge += QStringLiteral("羽生は▲６六歩を選んだ%1。").arg(i);
    MovePanel panel;
    panel.resize(300, 600);
    panel.show();
    MoveListView v;
    v.comment = huge;
    panel.setView(v);
    const QString box = panel.commentBox()->toPlainText();
    QVERIFY(box.size() <= MovePanel::kLongLine + 1);
    QVERIFY(box.endsWith(u'…'));
    QVERIFY(huge.startsWith(box.chopped(1)));
    QVERIFY(panel.wholeCommentButton()->isVisible());

    QTest::mouseClick(panel.wholeCommentButton(), Qt::LeftButton);
    auto* window = panel.findChild<QDialog*>(QStringLiteral("commentWholeWindow"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("commentWholeText"));
    QVERIFY(text);
    QVERIFY(text->document()->blockCount() >= int(huge.size() / MovePanel::kLongLine));
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() - 1 <= MovePanel::kLongLine);
    QCOMPARE(text->toPlainText().remove(u'\n'), huge);

    auto* copy = window->findChild<QPushButton*>(QStringLiteral("commentWholeCopy"));
    QVERIFY(copy);
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), huge);

    v.comment = QStringLiteral("短い注釈");
    panel.setView(v);
    QCOMPARE(panel.commentBox()->toPlainText(), v.comment);
    QVERIFY(!panel.wholeCommentButton()->isVisible());
    QTRY_VERIFY(!panel.findChild<QDialog*>(QStringLiteral("commentWholeWindow")));
}

QTEST_MAIN(TestStudyComment)
#include "test_study_comment.moc"
