// The modal seam: preset answers come first and in order, then the answerer; every
// text asked is logged, answered or not; the real box is reached only when neither
// answers (the window tests cover that box itself).
#include <QTest>
#include <QTimer>

#include "app/modal.h"

class AppModal : public QObject {
    Q_OBJECT
private slots:
    void presetAnswersThenAnswerer();
    void noAnswerShowsTheRealBox();
};

void AppModal::presetAnswersThenAnswerer() {
    razo::Modal m(nullptr, [] { return QStringLiteral("razo"); });
    QVERIFY(!m.answered());
    m.setNextAnswer(QMessageBox::No);
    m.setNextAnswer(QMessageBox::Cancel);
    QStringList toAnswerer;
    m.setAnswerer([&](const QString& text, QMessageBox::StandardButtons) {
        toAnswerer << text;
        return QMessageBox::Yes;
    });
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QCOMPARE(m.ask(QStringLiteral("一"), buttons, QMessageBox::Yes), QMessageBox::No);
    QCOMPARE(m.ask(QStringLiteral("二"), buttons, QMessageBox::Yes), QMessageBox::Cancel);
    QCOMPARE(m.ask(QStringLiteral("三"), buttons, QMessageBox::Yes), QMessageBox::Yes);
    QCOMPARE(m.tell(QStringLiteral("四")), QMessageBox::Yes);
    QCOMPARE(toAnswerer, (QStringList{QStringLiteral("三"), QStringLiteral("四")}));
    QCOMPARE(m.shown(), (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                     QStringLiteral("四")}));
    m.clearShown();
    QVERIFY(m.shown().isEmpty());
}

// With nothing preset the box is shown for real, with the window's guard held while it
// is open; closing it answers with its escape button.
void AppModal::noAnswerShowsTheRealBox() {
    razo::Modal m(nullptr, [] { return QStringLiteral("razo"); });
    int holding = 0;
    int heldDuringBox = -1;
    m.holdWhileShown = [&] {
        ++holding;
        return std::shared_ptr<void>(nullptr, [&](void*) { --holding; });
    };
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        heldDuringBox = holding;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(m.ask(QStringLiteral("終了してもよろしいですか？"), QMessageBox::Yes | QMessageBox::Cancel,
                   QMessageBox::Yes),
             QMessageBox::Cancel);
    QCOMPARE(title, QStringLiteral("razo"));
    QCOMPARE(heldDuringBox, 1);
    QCOMPARE(holding, 0);
    QCOMPARE(m.shown(), QStringList{QStringLiteral("終了してもよろしいですか？")});
}

QTEST_MAIN(AppModal)
#include "test_app_modal.moc"
