#pragma once
// Shared by the window tests: small records, file helpers and a scene that builds
// the real window offscreen in a temporary folder, with the message boxes and the
// pause answered by hooks.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/boardview.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/samples.h"
#include "app/titlepanel.h"
#include "app/translations.h"

namespace winscene {

// A control of the window by its documented objectName (List1(0) is "List1_0"). A name
// that is not there stops the test program at once, naming it.
template <class T> T* control(const QObject& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c) qFatal("no control %s of that type in the window", qPrintable(name));
    return c;
}
template <class T> T* control(const QObject& w, const char* name) {
    return control<T>(w, QLatin1String(name));
}
// The stand list List1(n) and the name label Label4(n) of the game screen.
inline QListWidget* standList(const QObject& w, int n) {
    return control<QListWidget>(w, n == 0 ? "List1_0" : "List1_1");
}
inline QLabel* nameLabel(const QObject& w, int n) {
    return control<QLabel>(w, n == 0 ? "Label4_0" : "Label4_1");
}

inline const QByteArray kReserved = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
inline const QByteArray kRows =
    "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\r\nP2 * -HI *  *  *  *  * -KA * \r\n"
    "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\r\nP4 *  *  *  *  *  *  *  *  * \r\n"
    "P5 *  *  *  *  *  *  *  *  * \r\nP6 *  *  *  *  *  *  *  *  * \r\n"
    "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\r\nP8 * +KA *  *  *  *  * +HI * \r\n"
    "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\r\n";
// An even game of four moves with names and an event.
inline const QByteArray kGame =
    "V2.2\r\nN+甲\r\nN-乙\r\n$EVENT:研究会\r\n" + kRows + "+\r\n+7776FU\r\n-3334FU\r\n+2726FU\r\n-8384FU\r\n";
// Kings only and a bishop in the first player's hand, to be dropped first.
inline const QByteArray kDrop = "P-51OU\r\nP+59OU\r\nP+00KA\r\n+\r\n+0055KA\r\n-5152OU\r\n";

inline bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QList<QByteArray> iniLines(const QString& path) { return fileBytes(path).split('\n'); }

// A real double click begins with a press; the item views act only on that.
inline void doubleClick(QAbstractItemView* view, const QModelIndex& index) {
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The centre of square (file, rank) in Picture1's own coordinates (normal view),
// one pixel in from the picture's drawing origin because of the border.
inline QPoint squarePoint(int file, int rank) {
    const int column = 10 - file;
    return QPoint(1 + 12 + int((column - 0.5) * 353 / 9), 1 + 11 + int((rank - 0.5) * 42));
}

inline QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return QString();
}

// One window at a time; the tests' init and cleanup call prepare and finish.
struct Scene {
    QTemporaryDir tmp_;
    QString home_ = QDir::currentPath();
    std::unique_ptr<Form1> w_;
    QList<QMessageBox::StandardButtons> asked_;
    QList<int> pauses_;
    QMessageBox::StandardButton reply_ = QMessageBox::Ok;
    QString ini() const { return tmp_.filePath(QStringLiteral("rizud.ini")); }
    QString rec() const { return tmp_.filePath(QStringLiteral("rec")); }

    // A window whose lists start in a fresh record folder, answered by hooks.
    Form1& open() {
        QDir::setCurrent(rec());
        w_ = std::make_unique<Form1>(ini());
        w_->modal().setAnswerer([this](const QString&, QMessageBox::StandardButtons b) {
            asked_ << b;
            return reply_;
        });
        w_->setPauseHook([this](int ms) { pauses_ << ms; });
        w_->show();
        return *w_;
    }
    void select(const QString& name) {
        const auto found = control<QListWidget>(*w_, "File1")->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(control<QListWidget>(*w_, "File1")->viewport(), Qt::LeftButton, {},
                          control<QListWidget>(*w_, "File1")->visualItemRect(found.first()).center());
    }
    void moveTo(const QPoint& p) {
        QTest::mouseMove(control<razo::BoardView>(*w_, "Picture1"), p);
        QCoreApplication::processEvents();  // pointer moves arrive through the window system queue
    }
    void pressAt(int file, int rank) {
        moveTo(squarePoint(file, rank));
        QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::LeftButton, {},
                          squarePoint(file, rank));
    }
    // Starts rec/name with the given options through the real controls.
    void start(const QString& name, bool second, bool reversed, const QString& wait = "250") {
        select(name);
        (second ? control<QRadioButton>(*w_, "Option2") : control<QRadioButton>(*w_, "Option1"))->click();
        (reversed ? control<QRadioButton>(*w_, "Option4") : control<QRadioButton>(*w_, "Option3"))->click();
        control<QLineEdit>(*w_, "Text1")->setText(wait);
        QTest::mouseClick(control<QPushButton>(*w_, "Command6"), Qt::LeftButton);
    }

    // A fresh record folder with the two records, no settings file, no window. Qt's
    // own texts are in Japanese, as the program sets them up.
    bool prepare() {
        razo::installQtJapanese(*QCoreApplication::instance());
        // No settings file makes a first start, which would list the shipped samples
        // instead of the test's own folder; the sample tests ask for them themselves.
        razo::overrideSamplesFolder(QString());
        QDir(rec()).removeRecursively();
        QFile::remove(ini());
        asked_.clear();
        pauses_.clear();
        reply_ = QMessageBox::Ok;
        return tmp_.isValid() && QDir().mkpath(rec()) && putFile(rec() + "/game.csa", kGame) &&
               putFile(rec() + "/drop.csa", kDrop);
    }
    void finish() {
        w_.reset();
        QDir::setCurrent(home_);
    }
};

}  // namespace winscene
