#pragma once
// Picture1: shows the kept board image inside a one-pixel border.
#include <QImage>
#include <QWidget>

#include "core/state.h"
#include "display/banpicture.h"

namespace razo {

class BoardView : public QWidget {
    Q_OBJECT
public:
    BoardView(Game& st, Picture& pic, QWidget* parent = nullptr);
    // While held the widget keeps painting what it showed last: what a handler
    // draws into the kept image reaches the screen when the handler ends (hold off)
    // or asks for it (showNow), not in between, for example during the pause.
    void hold(bool on);
    void showNow();

signals:
    void pressed();    // the left button, after the pointer square was updated
    void cancelled();  // the right button: put a lifted piece back

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Game& st_;
    Picture& pic_;
    // The image last put on screen: a shallow copy of the kept picture, never a copy
    // of its pixels. A redraw while this holds the picture's buffer moves to the
    // picture's spare buffer (BanReload), so what is shown stays intact until the
    // next paint without being copied; a frame drawn onto a shown picture copies it
    // once, as it must to keep the old one on screen while held.
    QImage shown_;
    bool held_ = false;
};

}  // namespace razo
