// The load step and the window's side of the title panel: the handlers wired at
// start-up, the settings read then, and the samples.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/form1.h"
#include "app/gamescreen.h"
#include "app/samples.h"
#include "app/settings.h"
#include "core/rules/textrules.h"

void Form1::wireHandlers() {
    connect(gameScreen_, &razo::GameScreen::boardPressed, this, &Form1::press);
    connect(gameScreen_, &razo::GameScreen::standChosen, this, &Form1::standChosen);
    connect(gameScreen_, &razo::GameScreen::guidanceToggled, this, &Form1::toggleGuidance);
    connect(gameScreen_, &razo::GameScreen::advanceClicked, this, &Form1::advanceClicked);

    connect(Frame1, &razo::TitlePanel::startRequested, this, [this] { startCommand(); });
    wireOutside();

    connect(m_gototitle, &QAction::triggered, this, [this] { whenIdle([this] { gotoTitle(); }); });
    connect(m_samples, &QAction::triggered, this, [this] { whenIdle([this] { openSamples(); }); });
    connect(m_ende, &QAction::triggered, this, [this] { whenIdle([this] { quitAsked(); }); });
    connect(m_about, &QAction::triggered, this, [this] { whenIdle([this] { aboutAsked(); }); });
}

// Start-up in its documented order: texts, settings, geometry, locked target,
// starting position, title panel on top.
void Form1::loadStep() {
    st.appver = QStringLiteral(RAZO_VERSION);
    st.apptitle = QStringLiteral("razo");
    setWindowTitle(st.apptitle);
    Frame1->setVersionText(st.apptitle + QStringLiteral("\nver ") + st.appver);
    st.list1[0].clear();
    st.list1[1].clear();
    gameScreen_->showStands();

    Frame1->setLoading(true);
    Frame1->fillDrives(QDir::currentPath());
    applySettings();

    st.waitx = st.waity = 50;
    // The board lies under the title panel until a game starts: its artwork is made
    // by the first start (preparePicture), not while the window comes up.
    Frame1->setGeometry(0, 0, 533, 523);
    showTitlePanel(true);
    Frame1->setLoading(false);
}

// Makes the board picture once: the artwork, then the starting board on it. With the
// study view wanted the documented board is not seen, so its artwork and label font
// wait until it is (applyScreen).
void Form1::preparePicture() {
    if (pictureReady_) return;
    pictureReady_ = true;
    if (studyWanted_) pic.offscreen = true;
    else pic = razo::makePicture();
    for (const QString& e : razo::BanInit(st, pic)) msgBox(e);
}

// Applies rizud.ini. Every value is tried on its own: a folder that is gone or a
// file that is not listed is skipped and the rest still applies.
void Form1::applySettings() {
    iniRead_ = razo::readIni(iniPath_);
    const razo::IniValues& v = iniRead_;
    if (!v.opened) {
        st.wait = 500;
        Frame1->setWaitText(QStringLiteral("500"));
        st.reverse = 0;
        Frame1->setInfoWanted(false);
        // A newcomer seldom has records at hand: the very first start lists the
        // samples, and the folder is saved at close as any chosen folder is.
        if (razo::isFirstStart(iniPath_)) {
            const QString samples = razo::samplesFolder();
            if (!samples.isEmpty()) Frame1->openFolder(samples);
        }
        return;
    }
    st.wait = razo::val(v.w);
    Frame1->setWaitText(QString::number(st.wait, 'g', 15));
    if (!v.f.isEmpty()) Frame1->openFolder(v.f);
    Frame1->setSecondPlayer(v.s == QLatin1String("1"));
    Frame1->setReversed(v.o == QLatin1String("1"));
    Frame1->setInfoWanted(razo::val(v.c) == 1);
    Frame1->selectFileNamed(v.n);
}

// 「サンプル棋譜を開く」: the samples in the title panel, leaving a game as
// 「タイトルへ戻る」 does.
void Form1::openSamples() {
    const QString samples = razo::samplesFolder();
    if (samples.isEmpty()) {
        msgBox(QStringLiteral("サンプル棋譜のフォルダが見つかりません。"));
        return;
    }
    if (!Frame1->isVisible()) gotoTitle();
    Frame1->openFolder(samples);
}
