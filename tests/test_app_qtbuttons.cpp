// Qt's own texts in Japanese: the real quit question, shown as a modal box on the
// offscreen window, has はい / いいえ / キャンセル on its buttons, not Yes / No / Cancel.
#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

#include "test_app_window_support.h"

using namespace winscene;

class AppQtButtons : public QObject, public Scene {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString qm =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
        if (!QFile::exists(qm))
            QSKIP(qPrintable(qm + QStringLiteral(" is not installed (Debian: qt6-translations-l10n), "
                                                 "so Qt's buttons stay in English")));
    }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    void quitQuestionButtons() {
        open();
        w_->modal().setAnswerer(nullptr);  // the real box this time
        QStringList texts;
        QString question;
        bool seen = false;
        // Reads the box once it is up, then answers キャンセル, which keeps the window.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
            if (!box) return;
            poll.stop();
            seen = true;
            question = box->text();
            // The keyboard hint Japanese buttons carry ("はい(&Y)", shown as はい(Y)) is
            // not part of the word.
            static const QRegularExpression hint(QStringLiteral("\\(&[A-Z]\\)$"));
            for (const auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                texts << (box->button(b) ? box->button(b)->text().remove(hint) : QStringLiteral("<none>"));
            box->button(QMessageBox::Cancel)->click();
        });
        poll.start(10);
        control<QAction>(*w_, "m_ende")->trigger();
        QVERIFY(seen);
        QCOMPARE(question, QStringLiteral("終了してもよろしいですか？"));
        QCOMPARE(texts, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ"),
                                     QStringLiteral("キャンセル")}));
        QVERIFY(w_->isVisible());  // キャンセル keeps the program running
    }
};

QTEST_MAIN(AppQtButtons)
#include "test_app_qtbuttons.moc"
