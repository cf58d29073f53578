#pragma once
// The only road from the game rules to the window. The window fills these with real
// calls; tests fill them with recorders. Every member may be left empty.
#include <QString>
#include <functional>

namespace razo {

struct Port {
    std::function<void(const QString&)> message;  // modal OK box with the app's name
    std::function<void()> redraw;                 // BanReload onto the board picture
    std::function<void(const QString&)> caption;  // window caption
    std::function<void(const QString&)> guidance; // text of the guidance label
    std::function<void()> refreshGuidance;        // put the guidance area on screen now
    std::function<void()> repaintBoard;           // put the board picture on screen now
    std::function<void(int)> pause;               // blocking pause, milliseconds
    std::function<void(int)> standChanged;        // stand list n was rewritten

    void say(const QString& t) const { if (message) message(t); }
    void draw() const { if (redraw) redraw(); }
    void setCaption(const QString& t) const { if (caption) caption(t); }
    void show(const QString& t) const { if (guidance) guidance(t); }
    void flushGuidance() const { if (refreshGuidance) refreshGuidance(); }
    void flushBoard() const { if (repaintBoard) repaintBoard(); }
    void sleep(int ms) const { if (pause) pause(ms); }
    void stand(int n) const { if (standChanged) standChanged(n); }
};

}  // namespace razo
